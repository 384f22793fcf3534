/*
 * Tells files apart by the device and inode numbers stat reports, either for two paths at once or
 * as an identity kept for a later comparison.
 */
#include "platform/same_file.h"

#include <sys/stat.h>

namespace vsk::platform {

bool SameFile(const std::string& a, const std::string& b) {
    // stat follows links: a link to the input is the input.
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

FileIdentity IdentityOf(const std::string& path) {
    struct stat st {};
    FileIdentity id;
    // An empty path means the current folder here; in the two-path SameFile it makes stat fail.
    if (::stat(path.empty() ? "." : path.c_str(), &st) != 0) return id;
    id.known = true;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.file = static_cast<std::uint64_t>(st.st_ino);
    return id;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.device == b.device && a.file == b.file;
}

}  // namespace vsk::platform
