#pragma once
// Scratch folder trees for the engine's tests.
#include <filesystem>
#include <random>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/file_system.h"
#include "platform/files.h"

// Tests of what only POSIX has (symbolic links anyone may make, permission
// bits, pipes) say so on Windows and end there.
#ifdef _WIN32
#define VSK_SKIP_ON_WINDOWS(why) GTEST_SKIP() << "not on Windows: " << why
#else
#define VSK_SKIP_ON_WINDOWS(why) static_cast<void>(0)
#endif

#ifdef _WIN32
#include "platform/windows_text.h"
#endif

namespace vsk::test {

// The system's reasons as the failures' messages quote them: a file that is
// not there, and a folder opened as a file (which Windows denies).
inline std::string NoSuchFileReason() {
#ifdef _WIN32
    return platform::Reason(2);  // ERROR_FILE_NOT_FOUND
#else
    return "No such file or directory";
#endif
}
inline std::string FolderAsFileReason() {
#ifdef _WIN32
    return platform::Reason(5);  // ERROR_ACCESS_DENIED
#else
    return "not a regular file";
#endif
}

// A fresh folder, removed with everything in it at the end of the test.
class TempTree {
public:
    TempTree() {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
            auto folder = std::filesystem::temp_directory_path() / ("vsk-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(folder)) root_ = folder.string() + platform::kPathSeparator;
        }
        if (root_.empty()) throw std::runtime_error("cannot make a scratch folder");
    }
    ~TempTree() {
        std::error_code ec;
        // Permissions a test took away must not keep the tree.
        for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink()) std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                                                std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root_, ec);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // Ends in the system's separator; Path() takes "/" between the parts of
    // `relative` and gives the system's own, as the walk spells its paths.
    const std::string& Root() const { return root_; }
    std::string Path(std::string relative) const {
        for (char& c : relative)
            if (c == '/') c = platform::kPathSeparator;
        return root_ + relative;
    }

    void Write(const std::string& relative, const std::string& content) const {
        std::filesystem::path p = Path(relative);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) throw std::runtime_error("cannot write " + p.string());
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(Path(relative), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& relative) const {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(Path(relative), ec));
    }

private:
    std::string root_;
};

// Every entry of a tree by its path, files with their content and folders as
// "(folder)": compared before and after, it shows any file made, changed or
// removed.
inline std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> entries;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        entries[e.path().string()] = e.is_regular_file() ? platform::ReadWholeFile(e.path().string()) : "(folder)";
    return entries;
}

// The current folder changed for a scope.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() {
        std::error_code ec;
        std::filesystem::current_path(saved_, ec);
    }

private:
    std::filesystem::path saved_;
};

}  // namespace vsk::test
