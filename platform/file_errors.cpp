#include "platform/file_errors.h"

namespace vsk::platform {

EFOpenError OpenError(const std::string& path) {
    EFOpenError e("Cannot open file " + path);
    e.file = path;
    return e;
}

EFCreateError CreateError(const std::string& path) {
    EFCreateError e("Cannot create file " + path);
    e.file = path;
    return e;
}

EInOutError IoError(const std::string& what, const std::string& path, const std::string& reason) {
    EInOutError e("I/O error: " + what + " " + path + ": " + reason);
    e.file = path;
    return e;
}

}  // namespace vsk::platform
