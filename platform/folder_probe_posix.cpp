#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/folder_probe.h"

namespace vsk::platform {

bool IsFolder(const std::string& path) {
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WhyNotAFolder(const std::string& path) {
    struct stat st{};
    if (::stat(path.empty() ? "." : path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "it does not exist"
                                                   : std::string("it cannot be reached: ") + std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return {};
    if (S_ISREG(st.st_mode)) return "it is a file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device";
    if (S_ISFIFO(st.st_mode)) return "it is a pipe";
    if (S_ISSOCK(st.st_mode)) return "it is a socket";
    return "it is no file or folder";
}

bool CanListFolder(const std::string& folderPath) {
    DIR* d = ::opendir(folderPath.empty() ? "." : folderPath.c_str());
    if (!d) return false;
    ::closedir(d);
    return true;
}

}  // namespace vsk::platform
