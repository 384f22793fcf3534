/*
 * Supplies window code with shared fonts, child controls, measurements, a last-resort exception
 * report and message pumping. Both pumps hand messages to Dispatch, which tries dialog keyboard
 * handling before ordinary dispatch. RunMessageLoop blocks until WM_QUIT, while
 * ProcessPendingMessages drains the queue from inside a handler and posts a WM_QUIT again so that
 * the outer loop still ends.
 */
#include "ui/win32/controls.h"

#include <exception>
#include <map>
#include <tuple>

#include "ui/core/message.h"
#include "ui/win32/message_box.h"
#include "ui/win32/wide_text.h"

namespace vsk::ui::win32 {

HFONT FontOf(const FontSpec& font, int dpi) {
    static std::map<std::tuple<std::string, int, int>, HFONT> fonts;
    const int height = Scale(font.pixelHeight, dpi);
    // Keyed by the scaled height, so specs that scale alike share one handle; callers must
    // therefore not delete it.
    const auto key = std::make_tuple(std::string(font.family), height, font.style);
    const auto found = fonts.find(key);
    if (found != fonts.end()) return found->second;
    // A negative height asks for the character height, as the tables give it.
    const HFONT handle = ::CreateFontW(-height, 0, 0, 0, (font.style & kBold) != 0 ? FW_BOLD : FW_NORMAL,
                                       (font.style & kItalic) != 0, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                                       Wide(font.family).c_str());
    fonts.emplace(key, handle);
    return handle;
}

HWND CreateControl(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style, DWORD exStyle,
                   Rect bounds, int id, HFONT font) {
    // For a child window the menu argument carries the control id, which comes back in WM_COMMAND.
    const HWND control = ::CreateWindowExW(
        exStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, bounds.left, bounds.top, bounds.width,
        bounds.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

Size TextSize(HFONT font, const std::wstring& text) {
    const HDC dc = ::GetDC(nullptr);
    // The previous font has to go back into the shared screen DC before it is released.
    const HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{0, 0};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return {size.cx, size.cy};
}

int ScreenDpi() {
    const HDC dc = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : kDesignDpi;
}

// The rectangle grows outwards from the client area: if the frame adds 3 pixels on each side, a
// width of 300 becomes left -3 and right 303, so 306.
Size OuterSize(Size client, DWORD style, DWORD exStyle) {
    RECT r{0, 0, client.width, client.height};
    ::AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return {r.right - r.left, r.bottom - r.top};
}

Point CentredOnTheScreen(Size outer) {
    return CentredOnScreen({::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}, outer);
}

void ReportException() {
    try {
        // Works only when called from within a catch block, where current_exception still refers
        // to the exception being handled.
        ShowMessage(ExceptionReport(std::current_exception()));
    } catch (...) {
        // Nothing is left to report with.
    }
}

namespace {

// Our windows take the dialog keyboard interface; message boxes run their own loop.
void Dispatch(MSG& msg) {
    const HWND root = msg.hwnd != nullptr ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    // IsDialogMessageW has already translated and dispatched what it accepts, so going on would
    // deliver the message twice.
    if (root != nullptr && ::IsDialogMessageW(root, &msg)) return;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
}

}  // namespace

void ProcessPendingMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessageW returns WM_QUIT like any other message. Looping on after posting it again
        // would fetch it forever.
        if (msg.message == WM_QUIT) {
            // For the loop that runs once the handler has returned.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Dispatch(msg);
    }
}

int RunMessageLoop() {
    MSG msg;
    for (;;) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        // GetMessageW returns -1 on error, which a plain truth test would take for a message.
        if (got == -1) return 1;
        Dispatch(msg);
    }
}

}  // namespace vsk::ui::win32
