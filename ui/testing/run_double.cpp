// Stands in for the engine's run while it is not on this branch: it checks
// the language file and reports it, and translates nothing. Tests that need
// form files translated skip while this is linked (VSK_REAL_RUN=0).
#include "engine/run.h"
#include "platform/files.h"

namespace vsk::engine {

RunResult RunTranslation(const std::string& languageFile, const std::string&, const RunSettings&,
                         RunObserver& observer) {
    if (!platform::FileExists(languageFile)) {
        observer.LanguageFileNotFound();
        return RunResult::LanguageFileNotFound;
    }
    observer.ShowLanguageFile(languageFile);
    return RunResult::Completed;
}

}  // namespace vsk::engine
