#pragma once
// What a run asks of the progress window, the same in every face: the
// language file in Edit1, each form file in Edit2 with the window messages
// let through right after it, and the box for a language file that went away.
#include <string>

#include "engine/run.h"
#include "ui/core/message.h"

namespace vsk::ui {

class ProgressWindow : public engine::RunObserver {
public:
    // Translates every form file below `startFolder` with `languageFile`; the
    // temporary files go to `tempFolder`. Paths are UTF-8. Failures leave by
    // exception. With `startFolderAsChosen`, the run works only in that very
    // folder (see engine::RunSettings::startFolder).
    engine::RunResult RunTranslation(const std::string& languageFile, const std::string& startFolder,
                                     const std::string& tempFolder,
                                     const platform::FileIdentity* startFolderAsChosen = nullptr);

    // engine::RunObserver
    void ShowLanguageFile(const std::string& path) final;
    void ShowFormFile(const std::string& path) final;
    void LanguageFileNotFound() final;
    // Handles every message waiting for the utility's windows (repaints and
    // user input), then returns: left to the face.
    void ProcessPendingEvents() override = 0;

protected:
    // The face's own: a whole UTF-8 string into a read-only edit, showing its
    // beginning; and the modal message box.
    virtual void SetEdit1Text(const std::string& text) = 0;
    virtual void SetEdit2Text(const std::string& text) = 0;
    virtual void ShowMessage(const Message& message) = 0;
};

}  // namespace vsk::ui
