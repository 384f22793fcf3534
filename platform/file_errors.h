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
// "Cannot open file %s: <why>" and "Cannot create file %s: <why>": a file the
// run refuses for what it is (a device's name, far too large, several names)
// rather than for what the system said; the user must learn why.
EFOpenError RefusedOpen(const std::string& path, const std::string& why);
EFCreateError RefusedCreate(const std::string& path, const std::string& why);
// "Another translation run is working in %s"; `holder`, where the system
// tells who holds the folder's lock ("process 1234 (vsktrans) of user root"),
// kept as the reason.
EFolderInUse FolderInUseError(const std::string& folder, const std::string& holder = {});
// "Another translation run is working in a folder below %s"
EFolderInUse FolderBelowInUseError(const std::string& folder, const std::string& holder = {});
// "The folder %s was moved or replaced during the translation"
EFolderChanged FolderChangedError(const std::string& folder, const std::string& reason = {});
// "The form file %s was changed by another program during the translation"
EFileChanged FileChangedError(const std::string& path);
// "I/O error: <what> <path>: <reason>", the reason as the system words it
// ("No space left on device").
EInOutError IoError(const std::string& what, const std::string& path, const std::string& reason);

}  // namespace vsk::platform
