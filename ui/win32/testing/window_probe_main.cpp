// What a top-level window shows, for the tests that drive vsktranslator.exe
// from outside as a person would (the controls' texts cannot be read from
// the X side):
//   vsk_window_probe [--wait SECONDS] [--geometry] TITLE [CLIENT_WIDTHxCLIENT_HEIGHT]
// prints, for the first visible window with exactly that title (and client
// size), one line per child control: its class, its text, and "checked" for
// a checked button. UTF-8. With --wait it looks again until such a window
// is there with text in all its edits. With --geometry it prints instead the
// window's outer and client size ("Window<TAB>WxH<TAB>WxH"), its owner's
// title ("Owner<TAB>title") and each control's class, text and place in the
// client area ("x,y,w,h"). Windows without a client area are passed over.
// Exit status 1 when there is no such window.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "ui/win32/wide_text.h"

namespace {

struct Search {
    std::wstring title;
    int width = -1, height = -1;
    HWND found = nullptr;
};

BOOL CALLBACK FindWindowCallback(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    if (!::IsWindowVisible(window)) return TRUE;
    wchar_t title[512];
    ::GetWindowTextW(window, title, 512);
    if (search->title != title) return TRUE;
    RECT client;
    ::GetClientRect(window, &client);
    // The application's window has the title too, and no size.
    if (client.right == 0 || client.bottom == 0) return TRUE;
    if (search->width >= 0 && (client.right != search->width || client.bottom != search->height)) return TRUE;
    search->found = window;
    return FALSE;
}

// One message, not a length first: the program may change the text between two.
std::wstring TextOf(HWND control) {
    std::wstring text(65536, L'\0');
    DWORD_PTR copied = 0;
    if (!::SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                               SMTO_ABORTIFHUNG, 5000, &copied))
        return L"?";
    text.resize(copied);
    return text;
}

BOOL CALLBACK FindEmptyEdit(HWND control, LPARAM lParam) {
    wchar_t className[128];
    ::GetClassNameW(control, className, 128);
    if (_wcsicmp(className, L"Edit") == 0 && TextOf(control).empty()) {
        *reinterpret_cast<bool*>(lParam) = true;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK PrintChild(HWND control, LPARAM lParam) {
    wchar_t className[128];
    ::GetClassNameW(control, className, 128);
    std::string line = vsk::ui::win32::Utf8(className) + "\t" + vsk::ui::win32::Utf8(TextOf(control));
    if (lParam != 0) {
        RECT r;
        ::GetWindowRect(control, &r);
        ::MapWindowPoints(nullptr, reinterpret_cast<HWND>(lParam), reinterpret_cast<POINT*>(&r), 2);
        std::printf("%s\t%ld,%ld,%ld,%ld\n", line.c_str(), r.left, r.top, r.right - r.left, r.bottom - r.top);
        return TRUE;
    }
    DWORD_PTR check = 0;
    if (_wcsicmp(className, L"Button") == 0 &&
        ::SendMessageTimeoutW(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &check) && check == BST_CHECKED)
        line += "\tchecked";
    std::printf("%s\n", line.c_str());
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Sizes in the screen's pixels, whatever the font resolution.
    ::SetProcessDPIAware();
    int waitMs = 0;
    if (argc >= 3 && std::wcscmp(argv[1], L"--wait") == 0) {
        waitMs = static_cast<int>(std::wcstod(argv[2], nullptr) * 1000);
        argc -= 2;
        argv += 2;
    }
    bool geometry = false;
    if (argc >= 2 && std::wcscmp(argv[1], L"--geometry") == 0) {
        geometry = true;
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: vsk_window_probe [--wait SECONDS] [--geometry] TITLE [CLIENT_WIDTHxCLIENT_HEIGHT]\n");
        return 2;
    }
    Search search;
    search.title = argv[1];
    if (argc == 3 && std::swscanf(argv[2], L"%dx%d", &search.width, &search.height) != 2) return 2;
    const ULONGLONG until = ::GetTickCount64() + static_cast<ULONGLONG>(waitMs);
    for (;;) {
        search.found = nullptr;
        ::EnumWindows(FindWindowCallback, reinterpret_cast<LPARAM>(&search));
        bool emptyEdit = false;
        if (search.found != nullptr && waitMs > 0)
            ::EnumChildWindows(search.found, FindEmptyEdit, reinterpret_cast<LPARAM>(&emptyEdit));
        if ((search.found != nullptr && !emptyEdit) || ::GetTickCount64() >= until) break;
        ::Sleep(10);
    }
    if (search.found == nullptr) return 1;
    if (geometry) {
        RECT outer, client;
        ::GetWindowRect(search.found, &outer);
        ::GetClientRect(search.found, &client);
        std::printf("Window\t%ldx%ld\t%ldx%ld\n", outer.right - outer.left, outer.bottom - outer.top, client.right,
                    client.bottom);
        if (const HWND owner = ::GetWindow(search.found, GW_OWNER)) {
            wchar_t title[512];
            ::GetWindowTextW(owner, title, 512);
            std::printf("Owner\t%s\n", vsk::ui::win32::Utf8(title).c_str());
        }
    }
    ::EnumChildWindows(search.found, PrintChild, geometry ? reinterpret_cast<LPARAM>(search.found) : 0);
    return 0;
}
