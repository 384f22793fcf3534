#pragma once
// Whether a folder is there and can be listed: a listing that yields nothing
// cannot tell an empty folder from one it could not open, and a command that
// is given a folder must tell a missing one from an empty one.
#include <string>

namespace vsk::platform {

// True when `path` names an existing folder (reached through a link too).
bool IsFolder(const std::string& path);

// Empty where `path` is a folder (reached through a link too); otherwise
// what it is instead, for a message that a command was given no folder:
// "it does not exist", "it is a file", "it is a device", ..., or "it cannot
// be reached: " and the system's reason.
std::string WhyNotAFolder(const std::string& path);

// True when the folder at `folderPath` (empty for the current folder) can be
// listed: false when it is missing, not a folder, or may not be read.
bool CanListFolder(const std::string& folderPath);

}  // namespace vsk::platform
