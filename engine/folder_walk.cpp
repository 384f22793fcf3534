#include "engine/folder_walk.h"

#include "engine/folder_order.h"

namespace vsk::engine {
namespace {

using platform::FileSystem;
using platform::FolderEntry;
using platform::Links;

bool PassedOver(const FolderEntry& e) { return e.hidden || e.system || e.link; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// `folderPath` is one buffer for the whole walk, the subfolder's name
// appended on the way down and taken off on the way back: a path per level
// kept while the levels below are walked took memory growing with the
// square of the depth, which anyone who may make folders could choose.
void Walk(FileSystem& files, std::string& folderPath, Links links,
          const std::function<void(const std::string&)>& translateForm,
          const std::function<void(const std::string&)>& notListed) {
    // Pass 1: the form files. A folder named like one is left to pass 2, so
    // that its forms are not translated twice.
    {
        // In the order Windows lists the folder, on every system.
        std::vector<FolderEntry> entries = files.ListFolder(folderPath, links);
        SortAsWindowsLists(entries);
        if (entries.empty() && notListed && !files.CanListFolder(folderPath)) {
            notListed(folderPath);
            return;
        }
        for (const FolderEntry& e : entries) {
            if (PassedOver(e) || e.directory) continue;
            std::string_view target;
            if (platform::IsReplacementLeftover(e.name, &target) && IsFormFileName(target)) {
                files.DeleteFile(folderPath + e.name);
                continue;
            }
            if (IsFormFileName(e.name)) translateForm(folderPath + e.name);
        }
    }
    // Its forms are replaced: the replacements made to last before the walk
    // goes on, so that a run that reports success has them all on the disk.
    files.FlushFolder(folderPath);
    // Pass 2: the subfolders, each finished before the next. A second
    // listing, as the folder may have changed under pass 1.
    const std::size_t length = folderPath.size();
    std::vector<FolderEntry> again = files.ListFolder(folderPath, links);
    SortAsWindowsLists(again);
    for (const FolderEntry& e : again) {
        if (PassedOver(e) || !e.directory) continue;
        folderPath.append(e.name).push_back(platform::kPathSeparator);
        Walk(files, folderPath, Links::Refuse, translateForm, notListed);
        folderPath.resize(length);
    }
}

}  // namespace

bool IsFormFileName(std::string_view name) {
    constexpr std::string_view ext = ".DFM";
    if (name.size() < ext.size()) return false;
    std::string_view tail = name.substr(name.size() - ext.size());
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (Upper(tail[i]) != ext[i]) return false;
    return true;
}

void TranslateFolder(platform::FileSystem& files, const std::string& folderPath,
                     const std::function<void(const std::string& formPath)>& translateForm,
                     const std::function<void(const std::string& folderPath)>& notListed) {
    // The start folder may itself be a link (an installation reached through
    // one); only links met inside the tree are passed over.
    std::string path = folderPath;
    Walk(files, path, Links::Follow, translateForm, notListed);
}

}  // namespace vsk::engine
