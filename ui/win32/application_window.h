#pragma once
// The application's own window, as classic Windows programs of this kind
// have it: invisible (no size), titled with the application's title, it
// carries the program's task bar button ("Vesko Translator") and owns the
// main window, whose title bar reads "MainForm". Minimising the main window
// minimises it, which hides the windows it owns; the task bar button brings
// them back; closing it from the task bar closes the main window.
#include <windows.h>

namespace vsk::ui::win32 {

class TApplication {
public:
    explicit TApplication(HINSTANCE instance);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    HWND Handle() const { return window_; }
    // The window that is activated in its place and closed by its Close.
    void SetMainWindow(HWND main) { main_ = main; }
    // Shows the task bar button (the window itself has no size).
    void Show();
    // The main window's minimise box minimises the application.
    void Minimize();

    static void RegisterWindowClass(HINSTANCE instance);

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    HWND main_ = nullptr;
};

}  // namespace vsk::ui::win32
