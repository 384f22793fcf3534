#pragma once
// A translation run that changes nothing: the run's own walk and per-file
// sequence over a file layer that keeps in memory what a run would write. It
// goes on past a form file that would stop the run, and reports, per form
// file, what it would translate and what not, and the language file's entries
// that no form looks up.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/code_page.h"
#include "language/language_file_text.h"
#include "review/translation_report.h"

namespace vsk::platform {
class FileSystem;
}

namespace vsk::engine {

struct LookedUpText;
class LanguageFile;

// A form file the run would go through, as a further review sees it.
struct TranslatedForm {
    const std::string& path;
    const std::string& section;
    std::string_view original;    // the form file's bytes
    std::string_view translated;  // the new form file's bytes; the old ones when nothing changes or the run stops
    const std::vector<LookedUpText>& texts;  // every text looked up, in form order
    const std::vector<Finding>& findings;    // about its texts, found so far
    CodePage codePage;            // of the texts
    const LanguageFile& language;
    const std::string& stop;      // the message the run would stop with here; empty when it goes on
};

struct DryRunSettings {
    // Where the run would put its temporary files; empty for the current
    // folder. Nothing is created there: it is only asked whether a run could.
    std::string tempFolder;
    // The file services below the dry layer; null for the machine's own.
    platform::FileSystem* files = nullptr;
    // As RunSettings::codePage and encoding.
    std::optional<CodePage> codePage;
    std::optional<NamedEncoding> encoding;
    // As RunSettings::useChanged: translations to review are not held back.
    bool useChanged = false;
    // Further findings about each form file that can be read (how wide the
    // translated texts are drawn); empty for none.
    std::function<std::vector<Finding>(const TranslatedForm&)> reviewForm;
};

// A missing language file gives a report that says so and has no forms.
// A language file that exists but cannot be read raises, as in a run; one
// refused for its code page (none tells it, or the record and the option
// disagree) gives a report of that stop and no forms.
TranslationReport DryRun(const std::string& languageFile, const std::string& startFolder,
                         const DryRunSettings& settings = {});

// Why `form` does not convert to its text form and back to the same bytes;
// empty when it does.
std::string RoundTripProblem(const std::string& form);

}  // namespace vsk::engine
