#pragma once
// A translation coming back from the translators' tools (PO, XLIFF) made
// into a language file: the keys a template of the folder offers, the
// translations the file gives, and their states as marks, written as
// `template --from` writes them. What the file says that no form can use
// (keys no form has, sources that are not the forms' texts, translations a
// language file line cannot hold) is reported entry by entry.
#include <optional>
#include <string>
#include <vector>

#include "language/code_page.h"
#include "exchange/translation_state.h"

namespace vsk::platform {
class FileSystem;
}

namespace vsk::exchange {

// One translation as an exchange file gives it, in UTF-8.
struct ImportedEntry {
    std::string section, key;
    std::string source;
    std::string translation;  // empty: untranslated
    TranslationState state = TranslationState::Untranslated;
    std::optional<std::string> previousSource;
    // Where the file names no key (po2xliff drops msgctxt): the form files it
    // names, if any; the entry is then matched by its source text.
    std::vector<std::string> files;
    std::vector<std::string> comments;  // the translator's own, UTF-8
    int line = 0;  // in the exchange file
};

struct ImportFinding {
    int line = 0;  // in the exchange file
    std::string section, key;
    std::string reason;
};

enum class ExchangeFormat { Po, Xliff, Tmx };
const char* ExchangeFormatName(ExchangeFormat format);

struct ImportResult {
    ExchangeFormat format = ExchangeFormat::Po;
    std::string text;  // the language file, UTF-8 with CR LF
    std::vector<ImportFinding> findings;
    int translated = 0, toReview = 0, untranslated = 0, kept = 0, obsolete = 0;
    std::vector<std::pair<std::string, std::string>> failures;  // form files a run would stop on
    // Where the file names it: the code page the translation was made in.
    std::optional<engine::CodePage> recordedCodePage;
};

// The format of `text`, told by its content; EReadError naming `name` and
// saying what it is where it is none of them.
ExchangeFormat DetectExchangeFormat(std::string_view text, const std::string& name);

// The entries of a PO, XLIFF or TMX file (a TMX gives no keys: it is a memory).
std::vector<ImportedEntry> ReadExchangeEntries(std::string_view text, const std::string& name, ExchangeFormat format,
                                              std::optional<engine::CodePage>* recordedCodePage = nullptr);

// Makes the language file for the forms below `folder` (texts in
// `codePage`) from `text`, the content of the exchange file `name`.
ImportResult ImportTranslation(std::string_view text, const std::string& name, const std::string& folder,
                               engine::CodePage codePage, platform::FileSystem* files = nullptr);

}  // namespace vsk::exchange
