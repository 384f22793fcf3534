#include "ui/core/main_form_handlers.h"

#include <exception>

#include "engine/run.h"
#include "platform/files.h"
#include "platform/same_file.h"
#include "ui/core/texts.h"

namespace vsk::ui {

MainFormHandlers::MainFormHandlers(MainWindow& window, std::string utilityFolder)
    : window_(window), folder_(std::move(utilityFolder)), folderAsStarted_(platform::IdentityOf(folder_)) {}

std::string MainFormHandlers::LanguageFilePath(int itemIndex) const {
    if (itemIndex < 0 || itemIndex >= static_cast<int>(kLanguages.size())) return {};
    return folder_ + kLanguages[static_cast<std::size_t>(itemIndex)].file;
}

void MainFormHandlers::Button1Click() {
    // The run lets events through once per form file; a second start from
    // there would run inside the first on the same temporary files.
    if (running_) return;

    // 1, 2: the language file for the chosen item, in the utility's folder.
    const std::string path = LanguageFilePath(window_.ItemIndex());
    // 3: no item chosen.
    if (path.empty()) return;
    // 4: a folder of that name does not count.
    if (!platform::FileExists(path)) {
        window_.ShowMessage(ErrorMessage(FileNotFoundText(path)));
        return;
    }

    running_ = true;
    engine::RunResult result;
    try {
        // 5: shown without being modal, in front of the main window.
        ProgressWindow& progress = window_.CreateProgressWindow();
        // 6: the whole run happens in here.
        result = progress.RunTranslation(path, folder_, folder_, &folderAsStarted_);
        // 7
        window_.FreeProgressWindow(progress);
    } catch (...) {
        // The rest of the steps is skipped; the progress window stays with
        // the paths at which the run stopped, and the main window stays open.
        running_ = false;
        window_.ShowMessage(ExceptionReport(std::current_exception()));
        if (closeRequested_) window_.CloseMainWindow();
        return;
    }
    running_ = false;

    // The language file went away after the check: the run has said so, and
    // announcing a finished translation would report a failure as success.
    if (result == engine::RunResult::LanguageFileNotFound) {
        if (closeRequested_) window_.CloseMainWindow();
        return;
    }
    // 8
    window_.ShowMessage(InformationMessage(kFinishedText));
    // 9: closing the main window ends the utility.
    window_.CloseMainWindow();
}

void MainFormHandlers::Button2Click() {
    if (CloseQuery()) window_.CloseMainWindow();
}

bool MainFormHandlers::CloseQuery() {
    // The handler still needs this window and the progress window.
    if (running_) {
        closeRequested_ = true;
        return false;
    }
    return true;
}

}  // namespace vsk::ui
