#pragma once
// Reading a folder that is already open, on POSIX: the plain listing opens it
// by its path, the held tree relative to its parent's descriptor, and both
// read it alike.
#include <vector>

#include "platform/file_system.h"

namespace vsk::platform {

// The entries of the folder open as `fd` ("." and ".." left out), which it
// takes over and closes. It ends at the first entry it cannot read; a folder
// it cannot read at all gives none.
std::vector<FolderEntry> ReadOpenFolder(int fd);

}  // namespace vsk::platform
