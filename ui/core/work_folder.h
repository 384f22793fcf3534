#pragma once
// Which folder the Qt windows translate. The folder its user names comes
// first. Without one, a copy of the utility put into a Vesko folder works on
// its own folder, as the product's program does (the Windows face always
// does). A copy that a package installs (/usr/bin and the like) lies beside
// no forms: it never guesses, it works on the current folder where that
// plainly is a Vesko folder, or asks.
#include <functional>
#include <string>

namespace vsk::ui {

struct WorkFolder {
    std::string folder;   // ending in a separator; empty: ask the user
    bool own = false;     // the utility's own folder, as the product uses it
};

// `given` is the folder named on the command line (empty: none); folders end
// in a separator. A folder is the utility's own when it holds a language
// file or a form file; the current folder counts only when it holds a
// language file.
WorkFolder WorkFolderOf(const std::string& executablePath, const std::string& given, const std::string& currentFolder,
                        const std::function<bool(const std::string&)>& holdsLanguageFile,
                        const std::function<bool(const std::string&)>& holdsFormFile);

// Whether `folder` (ending in a separator) holds one of the ten language
// files, or a form file directly in it.
bool HoldsLanguageFile(const std::string& folder);
bool HoldsFormFile(const std::string& folder);

// `folder` with one separator at its end.
std::string WithSeparator(std::string folder);

}  // namespace vsk::ui
