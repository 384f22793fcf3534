/*
 * Picks the folder a run works on and tests folders for Vesko files. WorkFolderOf takes its two
 * tests as functions, so it can also be run on made-up folders; HoldsLanguageFile and
 * HoldsFormFile have that shape and ask the file system.
 */
#include "ui/core/work_folder.h"

#include "engine/folder_walk.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "ui/core/layout.h"
#include "ui/core/texts.h"

namespace vsk::ui {

WorkFolder WorkFolderOf(const std::string& executablePath, const std::string& given, const std::string& currentFolder,
                        const std::function<bool(const std::string&)>& holdsLanguageFile,
                        const std::function<bool(const std::string&)>& holdsFormFile) {
    if (!given.empty()) return {given, false};
    const std::string own = UtilityFolderOf(executablePath);
    // An empty `own` must not reach the tests: a bare file name would be looked up in the current
    // folder.
    if (!own.empty() && (holdsLanguageFile(own) || holdsFormFile(own))) return {own, true};
    if (!currentFolder.empty() && holdsLanguageFile(currentFolder)) return {currentFolder, false};
    return {};
}

bool HoldsLanguageFile(const std::string& folder) {
    // Names are joined as they are: "/opt/vesko" would give "/opt/veskoVSKLANG.DK".
    for (const Language& language : kLanguages)
        if (platform::FileExists(folder + language.file)) return true;
    return false;
}

bool HoldsFormFile(const std::string& folder) {
    try {
        for (const platform::FolderEntry& e : platform::ListFolder(folder, platform::Links::Refuse))
            if (!e.directory && engine::IsFormFileName(e.name)) return true;
    } catch (const std::exception&) {
        // A folder that cannot be listed shows no form: the user is asked.
    }
    return false;
}

std::string WithSeparator(std::string folder) {
    if (folder.empty() || !platform::IsPathSeparator(folder.back())) folder += platform::kPathSeparator;
    return folder;
}

}  // namespace vsk::ui
