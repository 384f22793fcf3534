/*
 * Asks the system about a path: stat, which follows links, tells whether it is a folder, opendir
 * whether it can be listed.
 */
#include <dirent.h>
#include <sys/stat.h>

#include "platform/folder_probe.h"

namespace vsk::platform {

bool IsFolder(const std::string& path) {
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CanListFolder(const std::string& folderPath) {
    DIR* d = ::opendir(folderPath.empty() ? "." : folderPath.c_str());
    if (!d) return false;
    ::closedir(d);
    return true;
}

}  // namespace vsk::platform
