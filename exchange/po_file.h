#pragma once
// gettext's PO file, as the translators' tools (Poedit, Lokalize, Weblate,
// msgmerge, translate-toolkit) read and write it: a header entry, then per
// message its comments, flags, context, source (msgid) and translation
// (msgstr). Only what a language file can use is kept; plural forms are read
// (the first translation) but never written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange_document.h"

namespace vsk::exchange {

struct PoMessage {
    std::optional<std::string> context;  // msgctxt
    std::string id;                      // msgid
    std::string str;                     // msgstr (msgstr[0] of a plural message)
    bool fuzzy = false;
    std::optional<std::string> previousId;  // "#| msgid"
    bool obsolete = false;                  // "#~"
    std::vector<std::string> translatorComments, extractedComments, references, flags;
    int line = 0;  // of its msgid
};

struct PoFile {
    std::string header;  // the header entry's msgstr
    // The translator's comments above the header entry ("# "), but for the
    // two lines WritePo writes there itself.
    std::vector<std::string> headerComments;
    std::vector<PoMessage> messages;
};

// The value of a header field ("Language"), nothing when it is absent.
std::optional<std::string> PoHeaderField(const std::string& header, std::string_view name);

// Reads a PO file (UTF-8; the header's charset must say so or be the
// template's "CHARSET"). EParserError naming `name` and the line for what
// breaks the format.
PoFile ReadPo(std::string_view text, const std::string& name);
// True when `text` begins as a PO file does (comments and a msgid or
// msgctxt before anything else).
bool LooksLikePo(std::string_view text);

// The PO text of `document`: msgctxt "[Section] Key", msgid the form's
// text, msgstr the translation ("" while untranslated), "#, fuzzy" with the
// previous source for one to review, "#~" for the obsolete ones.
std::string WritePo(const ExchangeDocument& document, const std::string& generator);

// "[Section] Key" and back; false when `context` is not of that form.
std::string EntryContext(std::string_view section, std::string_view key);
bool SplitEntryContext(std::string_view context, std::string& section, std::string& key);

}  // namespace vsk::exchange
