/*
 * Links the engine's run to the window of a face: the window hands itself to the engine as the
 * observer, and the callbacks here end in virtual calls that the face implements.
 */
#include "ui/core/progress_window.h"

#include "ui/core/texts.h"

namespace vsk::ui {

engine::RunResult ProgressWindow::RunTranslation(const std::string& languageFile, const std::string& startFolder,
                                                 const std::string& tempFolder,
                                                 const platform::FileIdentity* startFolderAsChosen) {
    engine::RunSettings settings;
    settings.tempFolder = tempFolder;
    // Null, the header's default, holds the run to no particular folder.
    settings.startFolder = startFolderAsChosen;
    return engine::RunTranslation(languageFile, startFolder, settings, *this);
}

void ProgressWindow::ShowLanguageFile(const std::string& path) { SetEdit1Text(path); }

void ProgressWindow::ShowFormFile(const std::string& path) { SetEdit2Text(path); }

void ProgressWindow::LanguageFileNotFound() { ShowMessage(ErrorMessage(kLanguageFileNotFoundText)); }

}  // namespace vsk::ui
