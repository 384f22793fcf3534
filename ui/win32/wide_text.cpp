/*
 * Converts between UTF-8 and UTF-16 with two Windows calls each way, one to measure and one to
 * fill. Explicit lengths keep embedded nulls and leave out the terminator. A failed measurement
 * gives an empty string.
 */
#include "ui/win32/wide_text.h"

#include <windows.h>

namespace vsk::ui::win32 {

namespace {

std::wstring Widen(const std::string& text, UINT codePage, DWORD flags) {
    if (text.empty()) return {};
    const int n = ::MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

}  // namespace

std::wstring Wide(const std::string& text) {
    std::wstring wide = Widen(text, CP_UTF8, MB_ERR_INVALID_CHARS);
    // Empty output from non-empty input means the strict pass refused it: in "Caf\xe9.DFM" no
    // continuation byte follows E9, so the whole string is reread as ANSI.
    if (wide.empty() && !text.empty()) wide = Widen(text, CP_ACP, 0);
    return wide;
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    // With flags 0 an unpaired surrogate becomes U+FFFD instead of failing, so such text does not
    // round-trip.
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                        nullptr);
    if (n <= 0) return {};
    std::string narrow(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr, nullptr);
    return narrow;
}

}  // namespace vsk::ui::win32
