// Windows: the full paths of both, as the system makes them ("." and ".."
// resolved, the current folder and drive put in), compared letter case
// ignored. The name's parts below the folder are then reached through the
// held folder, which follows no link or junction.
#include <windows.h>

#include "platform/path_in_folder.h"
#include "platform/windows_text.h"

namespace vsk::platform {
namespace {

std::wstring FullPathOf(const std::string& path) {
    const std::wstring wide = WideText(path.empty() ? "." : path);
    DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return {};
    std::wstring full(size, L'\0');
    size = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (size == 0 || size >= full.size()) return {};
    full.resize(size);
    return full;
}

}  // namespace

std::optional<std::string> PathBelowFolder(const std::string& file, const std::string& folder) {
    if (file.empty()) return std::nullopt;
    const std::wstring name = FullPathOf(file);
    std::wstring root = FullPathOf(folder);
    if (name.empty() || root.empty()) return std::nullopt;
    while (!root.empty() && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
    root += L'\\';
    if (name.size() <= root.size() ||
        ::CompareStringOrdinal(name.data(), static_cast<int>(root.size()), root.data(), static_cast<int>(root.size()),
                               TRUE) != CSTR_EQUAL)
        return std::nullopt;
    return Narrow(std::wstring_view(name).substr(root.size()));
}

}  // namespace vsk::platform
