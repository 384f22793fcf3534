// The name is walked part by part from "/" (a relative one from the current
// folder, whose path the system gives without links), with the links outside
// the folder's tree read and put in place as the system would resolve them.
// The first folder met that is the held folder itself, by device and inode,
// begins the part below it, which is kept as written.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <vector>

#include "platform/path_in_folder.h"

namespace vsk::platform {
namespace {

// The parts of a path, "." and empty ones left out.
void PushFront(std::deque<std::string>& pending, const std::string& path) {
    std::vector<std::string> parts;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(at, slash - at);
        if (!part.empty() && part != ".") parts.push_back(part);
        at = slash + 1;
    }
    pending.insert(pending.begin(), parts.begin(), parts.end());
}

std::string Parent(const std::string& real) {
    std::size_t slash = real.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : real.substr(0, slash);
}

std::string Child(const std::string& real, const std::string& name) { return real == "/" ? "/" + name : real + "/" + name; }

}  // namespace

std::optional<std::string> PathBelowFolder(const std::string& file, const std::string& folder) {
    struct stat root{};
    if (file.empty() || ::stat(folder.empty() ? "." : folder.c_str(), &root) != 0 || !S_ISDIR(root.st_mode))
        return std::nullopt;
    auto isRoot = [&](const std::string& real) {
        struct stat st{};
        return ::stat(real.c_str(), &st) == 0 && st.st_dev == root.st_dev && st.st_ino == root.st_ino;
    };
    std::string real = "/";
    if (file[0] != '/') {
        std::vector<char> cwd(4096);
        while (!::getcwd(cwd.data(), cwd.size())) {
            if (errno != ERANGE) return std::nullopt;
            cwd.resize(cwd.size() * 2);
        }
        real = cwd.data();
    }
    std::deque<std::string> pending;
    PushFront(pending, file);
    // The current folder may be the held one, or below it: its own path is
    // walked from "/" too.
    if (real != "/") {
        PushFront(pending, real);
        real = "/";
    }
    bool inside = isRoot(real);
    std::vector<std::string> below;  // the parts after the held folder
    int links = 0;
    while (!pending.empty()) {
        std::string part = std::move(pending.front());
        pending.pop_front();
        if (inside) {
            if (part != "..") {
                below.push_back(part);
            } else if (!below.empty()) {
                below.pop_back();
            } else {
                inside = false;
                real = Parent(real);
                inside = isRoot(real);
            }
            continue;
        }
        if (part == "..") {
            real = Parent(real);
            inside = isRoot(real);
            continue;
        }
        const std::string next = Child(real, part);
        struct stat st{};
        if (::lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            if (++links > 40) return std::nullopt;  // as the system gives up
            std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1);
            ssize_t n = ::readlink(next.c_str(), target.data(), target.size());
            if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return std::nullopt;
            std::string to(target.data(), static_cast<std::size_t>(n));
            if (!to.empty() && to[0] == '/') real = "/";
            PushFront(pending, to);
            inside = isRoot(real);
            continue;
        }
        real = next;
        inside = S_ISDIR(st.st_mode) && isRoot(real);
    }
    if (!inside || below.empty()) return std::nullopt;
    std::string path;
    for (const std::string& part : below) path += (path.empty() ? "" : "/") + part;
    return path;
}

}  // namespace vsk::platform
