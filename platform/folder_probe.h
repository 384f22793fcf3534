#pragma once
// Whether a folder is there and can be listed: a listing that yields nothing
// cannot tell an empty folder from one it could not open, and a command that
// is given a folder must tell a missing one from an empty one.
#include <string>

namespace vsk::platform {

// True when `path` names an existing folder (reached through a link too).
bool IsFolder(const std::string& path);

// True when the folder at `folderPath` (empty for the current folder) can be
// listed: false when it is missing, not a folder, or may not be read.
bool CanListFolder(const std::string& folderPath);

}  // namespace vsk::platform
