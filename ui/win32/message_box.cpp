#include "ui/win32/message_box.h"

#include <windows.h>

#include "ui/core/layout.h"
#include "ui/win32/wide_text.h"

namespace vsk::ui::win32 {

namespace {

HHOOK centringHook = nullptr;

// The box's window is activated once it is built and sized: move it then.
LRESULT CALLBACK CentreBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        RECT r;
        if (::GetWindowRect(box, &r)) {
            const Point at = CentredOnScreen({::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)},
                                             {r.right - r.left, r.bottom - r.top});
            ::SetWindowPos(box, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        const HHOOK hook = centringHook;
        centringHook = nullptr;
        ::UnhookWindowsHookEx(hook);
        return 0;
    }
    return ::CallNextHookEx(centringHook, code, wParam, lParam);
}

}  // namespace

void ShowMessage(const Message& message) {
    // Disabling the windows takes the focus from them; it comes back where it was.
    const HWND focus = ::GetFocus();
    centringHook = ::SetWindowsHookExW(WH_CBT, CentreBox, nullptr, ::GetCurrentThreadId());
    // No owner and task-modal: every window of the thread is disabled.
    const UINT icon = message.icon == MessageIcon::Error ? MB_ICONERROR : MB_ICONINFORMATION;
    ::MessageBoxW(nullptr, Wide(message.text).c_str(), Wide(message.caption).c_str(),
                  MB_OK | icon | MB_TASKMODAL | MB_SETFOREGROUND);
    if (centringHook != nullptr) {
        ::UnhookWindowsHookEx(centringHook);
        centringHook = nullptr;
    }
    if (focus != nullptr && ::IsWindow(focus)) ::SetFocus(focus);
}

}  // namespace vsk::ui::win32
