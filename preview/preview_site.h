#pragma once
// `vsktrans preview`: a small static web site of the translated windows.
// The forms are walked and translated as `check` does it, in memory (nothing
// below the folder changes); each form's page is written as soon as it is
// drawn and then dropped, so that memory does not grow with the forms.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "language/code_page.h"
#include "language/language_file_text.h"
#include "preview/text_measure.h"
#include "review/dry_run.h"

namespace vsk::platform {
class FileSystem;
}

namespace vsk::preview {

struct PreviewSettings {
    std::optional<engine::CodePage> codePage;
    std::optional<engine::NamedEncoding> encoding;  // the language file's, where its bytes are not to tell it
    platform::FileSystem* files = nullptr;          // null for the machine's own
    // Further findings about a form shown on its page (the spelling of its
    // translations); empty for none.
    std::function<std::vector<engine::Finding>(const engine::TranslatedForm&)> moreFindings;
    // Draw translations to review too (engine/lookup.h): by default the
    // window shows the form's own text where the run would hold one back.
    bool useChanged = false;
};

struct PreviewResult {
    bool languageFileFound = true;
    int forms = 0;  // form files met
    int pages = 0;  // pages written
    int overflows = 0, crowded = 0;
    // Form files without a page, and why (the run would stop there, or the
    // form could not be drawn).
    std::vector<std::pair<std::string, std::string>> notDrawn;
    std::vector<std::string> unlistedFolders;
    // The message on which the run would stop before any form (characters or
    // bytes of the language file no form can take); empty when it would not.
    std::string languageFileStop;
};

// Writes `out`/index.html, one page per form in `out`/forms/, the style
// sheets and the fonts. EFCreateError when a file cannot be written there.
PreviewResult WritePreviewSite(const std::string& languageFile, const std::string& folder,
                               const std::filesystem::path& out, TextMeasure& measure,
                               const PreviewSettings& settings = {});

}  // namespace vsk::preview
