#include "platform/same_file.h"

#include <sys/stat.h>

namespace vsk::platform {

bool SameFile(const std::string& a, const std::string& b) {
    // stat follows links: a link to the input is the input.
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace vsk::platform
