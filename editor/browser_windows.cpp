/*
 * Passes the address to the Windows shell, which picks the program, and reads any result above 32
 * as success.
 */
#include <windows.h>
#include <shellapi.h>

#include "editor/browser.h"

namespace vsk::editor {

bool OpenInBrowser(const std::string& url) {
    // The address is ASCII.
    std::wstring wide(url.begin(), url.end());
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace vsk::editor
