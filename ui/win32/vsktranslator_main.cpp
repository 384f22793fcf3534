// Vesko Translator for Windows: put vsktranslator.exe into the Vesko folder
// and start it. One file, the Windows API's own windows.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "ui/core/layout.h"
#include "ui/win32/application_window.h"
#include "ui/win32/controls.h"
#include "ui/win32/main_form.h"
#include "ui/win32/translation_form.h"
#include "ui/win32/wide_text.h"

namespace {

// The full path of the running executable, however long.
std::wstring ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    using namespace vsk::ui;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    win32::TApplication::RegisterWindowClass(instance);
    win32::TMainForm::RegisterWindowClass(instance);
    win32::TTranslationForm::RegisterWindowClass(instance);

    // The main window scales with the system's font resolution (the
    // manifest declares the program aware of it, so Windows does not stretch
    // the windows' pixels itself).
    win32::TApplication Application(instance);
    win32::TMainForm MainForm(instance, Application.Handle(), UtilityFolderOf(win32::Utf8(ExecutablePath())),
                              win32::ScreenDpi());
    Application.SetMainWindow(MainForm.Handle());
    MainForm.Show(showCommand);
    Application.Show();
    return win32::RunMessageLoop();
}
