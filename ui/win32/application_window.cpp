/*
 * Keeps a zero-size top-level window that passes activation and close requests on to the main
 * window held in `main_`. The constructor hands `this` to window creation, WM_NCCREATE stores it
 * in GWLP_USERDATA, and the static window procedure reads it back from there. The window class has
 * to be registered before an object is constructed. Until a main window is set, both kinds of
 * request are dropped.
 */
#include "ui/win32/application_window.h"

#include "ui/core/texts.h"
#include "ui/win32/controls.h"
#include "ui/win32/wide_text.h"

namespace vsk::ui::win32 {

namespace {

constexpr const wchar_t* kWindowClass = L"TApplication";
constexpr UINT kActivateMain = WM_APP + 1;

}  // namespace

void TApplication::RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = WindowProcedure;
    c.hInstance = instance;
    c.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    c.lpszClassName = kWindowClass;
    ::RegisterClassExW(&c);
}

TApplication::TApplication(HINSTANCE instance) {
    const Point centre = CentredOnTheScreen({0, 0});
    window_ = ::CreateWindowExW(0, kWindowClass, Wide(kApplicationTitle).c_str(),
                                WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, centre.x,
                                centre.y, 0, 0, nullptr, nullptr, instance, this);
}

TApplication::~TApplication() {
    // Clearing the user data first means that messages sent during DestroyWindow find a null
    // `self` instead of an object being torn down.
    if (window_ != nullptr && ::IsWindow(window_)) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
}

void TApplication::Show() {
    ::SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(window_, SW_SHOWNOACTIVATE);
}

void TApplication::Minimize() { ::ShowWindow(window_, SW_MINIMIZE); }

LRESULT CALLBACK TApplication::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
    // Null for messages that arrive before WM_NCCREATE and after the destructor has cleared it, so
    // the cases below test it.
    auto* self = reinterpret_cast<TApplication*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    try {
        switch (message) {
        case WM_ACTIVATE:
            // The task bar button activates this window, which has nothing
            // to show: the main window (or the last active one) takes over.
            if (self != nullptr && LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0)
                ::PostMessageW(window, kActivateMain, 0, 0);
            return 0;
        // Posted, so it runs after the activation has finished. By then the main window may be
        // gone, disabled by a modal box, or another window may be active, hence the fresh checks.
        case kActivateMain:
            if (self != nullptr && self->main_ != nullptr && ::IsWindow(self->main_) &&
                ::IsWindowEnabled(self->main_) && ::GetActiveWindow() == window) {
                const HWND popup = ::GetLastActivePopup(self->main_);
                ::SetActiveWindow(popup != nullptr ? popup : self->main_);
            }
            return 0;
        case WM_CLOSE:
            // Close from the task bar: as the main window's close box.
            if (self != nullptr && self->main_ != nullptr && ::IsWindow(self->main_))
                ::PostMessageW(self->main_, WM_CLOSE, 0, 0);
            return 0;
        default:
            break;
        }
    } catch (...) {
        ReportException();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace vsk::ui::win32
