#include <windows.h>

#include "platform/file_system.h"
#include "platform/folder_probe.h"
#include "platform/windows_text.h"

namespace vsk::platform {

bool IsFolder(const std::string& path) {
    if (path.empty()) return false;
    DWORD attributes = ::GetFileAttributesW(WideText(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string WhyNotAFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(WideText(path.empty() ? "." : path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = ::GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? std::string("it does not exist")
                                                                            : "it cannot be reached: " + Reason(code);
    }
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? std::string() : std::string("it is a file");
}

bool CanListFolder(const std::string& folderPath) {
    std::string pattern = folderPath;
    if (!pattern.empty() && !IsPathSeparator(pattern.back())) pattern += kPathSeparator;
    pattern += '*';
    WIN32_FIND_DATAW data{};
    // A folder always yields "." at least; a failure is a folder not there
    // or not readable.
    HANDLE find = ::FindFirstFileExW(WideText(pattern).c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return false;
    ::FindClose(find);
    return true;
}

}  // namespace vsk::platform
