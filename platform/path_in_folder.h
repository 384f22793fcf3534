#pragma once
// Where a file that the user named lies with regard to a folder a command
// works in. A language file in that folder (or below it) is reached as the
// forms are, through the held folder and never through a link planted there
// by whoever may write it; a file outside the folder is the user's own
// choice and is opened as they named it. Built from path_in_folder_posix.cpp
// or path_in_folder_windows.cpp.
#include <optional>
#include <string>

namespace vsk::platform {

// The path of `file` below `folder` (its parts joined by the system's
// separator), when `file`, as named, lies in the tree of `folder`; nothing
// when it lies outside (or is the folder itself). Links are followed only
// where the name runs outside the folder's tree, as the system would follow
// them there; the parts from the folder on are taken as they are written,
// so that a link planted inside cannot lead the answer elsewhere. POSIX
// tells the folder by its identity (a link or a bind mount to it, or the
// current folder inside it, is inside); Windows by the full paths, letter
// case ignored.
std::optional<std::string> PathBelowFolder(const std::string& file, const std::string& folder);

}  // namespace vsk::platform
