#include <windows.h>

#include "platform/file_system.h"
#include "platform/folder_probe.h"

namespace vsk::platform {
namespace {

std::wstring Widen(const std::string& text, UINT codePage, DWORD flags) {
    int n = ::MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

// Paths as the file services take them: UTF-8, or the ANSI code page where
// the bytes are no UTF-8.
std::wstring Wide(const std::string& path) {
    std::wstring wide = Widen(path, CP_UTF8, MB_ERR_INVALID_CHARS);
    if (wide.empty() && !path.empty()) wide = Widen(path, CP_ACP, 0);
    return wide;
}

}  // namespace

bool IsFolder(const std::string& path) {
    if (path.empty()) return false;
    DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CanListFolder(const std::string& folderPath) {
    std::string pattern = folderPath;
    if (!pattern.empty() && !IsPathSeparator(pattern.back())) pattern += kPathSeparator;
    pattern += '*';
    WIN32_FIND_DATAW data{};
    // A folder always yields "." at least; a failure is a folder not there
    // or not readable.
    HANDLE find = ::FindFirstFileExW(Wide(pattern).c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return false;
    ::FindClose(find);
    return true;
}

}  // namespace vsk::platform
