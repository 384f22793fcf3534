#pragma once
// A translation as the exchange formats (PO, XLIFF, TMX) carry it: every
// entry a template of the folder offers, with its form's text, the language
// file's translation and where that stands, and the language file's entries
// that no form looks up any more. Texts are UTF-8 here; the language file
// and the forms hold them in their code page.
#include <optional>
#include <string>
#include <vector>

#include "language/code_page.h"
#include "exchange/translation_state.h"

namespace vsk::platform {
class FileSystem;
}

namespace vsk::engine {
class LanguageFile;
}

namespace vsk::exchange {

struct ExchangeEntry {
    std::string section;  // UTF-8, as the template writes it
    std::string key;
    std::string source;       // the form's text now; for an obsolete entry its recorded source, if any
    std::string translation;  // empty while untranslated
    EntryState state;         // previousSource in UTF-8
    std::vector<std::string> files;  // the form files that look the key up
    // Per file, the line of the key's control in the form's text form (as
    // vsktrans totext writes it); 0 where unknown. Filled by whoever can tell.
    std::vector<int> lines;
    // What a translator should know about the place (the control, the room it
    // gives the text); filled by whoever can tell.
    std::vector<std::string> notes;
    // XLIFF's restype for the control, and the room it gives the text in
    // pixels (-1: none kept); filled by whoever can tell.
    std::string resourceType;
    int maxWidth = -1;
    int line = 0;  // of the language file's entry; 0 when it has none
};

struct ExchangeDocument {
    std::string languageFile;  // the file's name as given
    std::string languageTag;   // "de-DE"; empty when the file's name names no language
    engine::CodePage codePage = engine::CodePage::Windows1252;
    std::vector<ExchangeEntry> entries;  // in the template's order, the obsolete ones last
    // Form files on which a run would stop: path and message.
    std::vector<std::pair<std::string, std::string>> failures;
    int forms = 0;  // form files met below the folder
};

// Walks `folder` as `template --from` does, with `file` (read in `codePage`)
// as the old file. `files` null for the machine's own.
ExchangeDocument CollectExchange(const std::string& folder, const engine::LanguageFile& file, engine::CodePage codePage,
                                 platform::FileSystem* files = nullptr);

// How many entries are in each state.
struct StateCounts {
    int translated = 0, toReview = 0, untranslated = 0, kept = 0, obsolete = 0;
};
StateCounts CountStates(const ExchangeDocument& document);

}  // namespace vsk::exchange
