#pragma once
// The failures of the file services, built alike by every implementation of
// them (native or fault-injecting), so that a message reads the same whoever
// raised it.
#include <string>

#include "platform/errors.h"

namespace vsk::platform {

// "Cannot open file %s"; `reason` the system's words, kept beside the message.
EFOpenError OpenError(const std::string& path, const std::string& reason = {});
// "Cannot create file %s"
EFCreateError CreateError(const std::string& path, const std::string& reason = {});
// "I/O error: <what> <path>: <reason>", the reason as the system words it
// ("No space left on device").
EInOutError IoError(const std::string& what, const std::string& path, const std::string& reason);

}  // namespace vsk::platform
