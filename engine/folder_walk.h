#pragma once
// The walk of a translation run over a folder tree: in each folder first its
// form files, then its subfolders, depth first, every listing in the order
// Windows lists it (folder_order.h), on every system.
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace vsk::engine {

// Names matching "*.DFM", letter case ignored.
bool IsFormFileName(std::string_view name);

// Calls `translateForm` with the path of every form file of the tree at
// `folderPath` (empty, or ending in a separator). Hidden and system entries
// and links are passed over, a folder that cannot be listed contributes
// nothing, and the leftover of an interrupted replacement of a form file is
// removed where the walk meets it. A folder whose own name matches "*.DFM" is
// walked once, with the subfolders. A failure of `translateForm` ends the walk.
// `notListed`, when given, hears of each folder that could not be listed (no
// access, gone meanwhile), which the walk passes over.
void TranslateFolder(platform::FileSystem& files, const std::string& folderPath,
                     const std::function<void(const std::string& formPath)>& translateForm,
                     const std::function<void(const std::string& folderPath)>& notListed = {});

}  // namespace vsk::engine
