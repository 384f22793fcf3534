#include "platform/file_errors.h"

namespace vsk::platform {

EFOpenError OpenError(const std::string& path, const std::string& reason) {
    EFOpenError e("Cannot open file " + path);
    e.file = path;
    e.reason = reason;
    return e;
}

EFCreateError CreateError(const std::string& path, const std::string& reason) {
    EFCreateError e("Cannot create file " + path);
    e.file = path;
    e.reason = reason;
    return e;
}

EInOutError IoError(const std::string& what, const std::string& path, const std::string& reason) {
    EInOutError e("I/O error: " + what + " " + path + ": " + reason);
    e.file = path;
    e.reason = reason;
    return e;
}

}  // namespace vsk::platform
