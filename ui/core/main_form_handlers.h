#pragma once
// What the main window does, whatever draws it: the Start handler's steps,
// Exit, and the rules for closing the window while a run is under way. A
// face (Qt, Windows) creates the controls and passes their events here.
#include <string>

#include "platform/file_system.h"
#include "ui/core/message.h"
#include "ui/core/progress_window.h"

namespace vsk::ui {

// The main window as the handlers see it.
class MainWindow {
public:
    virtual ~MainWindow() = default;
    // The radio group's item index; -1 when no item is chosen.
    virtual int ItemIndex() const = 0;
    // The standard modal message box; returns when the user has closed it.
    virtual void ShowMessage(const Message& message) = 0;
    // A new progress window owned by the main window, shown without being
    // modal, centred, in front of the main window. It stays the face's
    // until FreeProgressWindow, or until the main window goes.
    virtual ProgressWindow& CreateProgressWindow() = 0;
    virtual void FreeProgressWindow(ProgressWindow& window) = 0;
    // Closes the main window for good, which ends the utility.
    virtual void CloseMainWindow() = 0;
};

class MainFormHandlers {
public:
    // `utilityFolder` (UTF-8, ending in a separator) holds the language
    // files and is the folder the run walks. Which folder that is, is taken
    // here, at start-up: a run finds it under its name or does not start
    // (a folder swapped in meanwhile, or a link put in its place, would have
    // it translate forms elsewhere).
    MainFormHandlers(MainWindow& window, std::string utilityFolder);

    // "Start translation".
    void Button1Click();
    // "Exit".
    void Button2Click();
    // Asked before the main window closes (close box, system menu, Alt+F4,
    // Exit): true when it may close now. During a run it may not; the
    // request is kept and the window closes once the run is over.
    bool CloseQuery();

    bool Running() const { return running_; }
    const std::string& Folder() const { return folder_; }
    // The language file for a radio group item; empty for no item.
    std::string LanguageFilePath(int itemIndex) const;

private:
    MainWindow& window_;
    const std::string folder_;
    const platform::FileIdentity folderAsStarted_;
    bool running_ = false;
    bool closeRequested_ = false;
};

}  // namespace vsk::ui
