/*
 * Converts text between UTF-8 and the wide strings of the Win32 calls, and turns system error
 * codes into words. Each conversion calls the system twice, first for the length and then to fill
 * a string of that size; a failed conversion gives an empty string. WidePath builds on WideText,
 * and Reason passes the system's message through Narrow.
 */
#include "platform/windows_text.h"

#include <windows.h>

namespace vsk::platform {
namespace {

std::wstring Widen(std::string_view text, UINT codePage, DWORD flags) {
    if (text.empty()) return {};
    int n = ::MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

}  // namespace

std::wstring WideText(const std::string& text) {
    std::wstring wide = Widen(text, CP_UTF8, MB_ERR_INVALID_CHARS);
    // MB_ERR_INVALID_CHARS made the first call fail on malformed UTF-8, so an empty result for
    // non-empty text means the bytes are to be read in the ANSI code page.
    if (wide.empty() && !text.empty()) wide = Widen(text, CP_ACP, 0);
    return wide;
}

std::wstring WidePath(const std::string& path) {
    std::wstring wide = WideText(path);
    if (wide.size() >= MAX_PATH - 12 && wide.rfind(L"\\\\?\\", 0) != 0) {
        DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
        if (n > 0) {
            std::wstring full(n, L'\0');
            // The first call's count includes the closing null and this one's does not, so the
            // resize below cuts the spare character.
            n = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
            full.resize(n);
            // A network path swaps its two backslashes for the prefix: \\server\share becomes
            // \\?\UNC\server\share.
            if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
            return L"\\\\?\\" + full;
        }
    }
    return wide;
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string text(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
    return text;
}

std::string Reason(unsigned long code) {
    wchar_t* buffer = nullptr;
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n > 0 && buffer ? std::wstring(buffer, n) : std::wstring();
    // FORMAT_MESSAGE_ALLOCATE_BUFFER had the system allocate the text, which is ours to free once
    // copied.
    if (buffer) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    if (text.empty()) return "system error " + std::to_string(code);
    return Narrow(text);
}

}  // namespace vsk::platform
