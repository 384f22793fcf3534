/*
 * Carries out file operations in one of two ways: through the held tree's functions where
 * held::Covers accepts the path, otherwise by the path itself with the functions and classes of
 * files.h. The choice is made anew from the path at each such call, so a hold must be taken before
 * the work it is to cover. The FileSystem defaults further down serve layers that override less,
 * and the native layer falls back on two of them. The remaining functions build the names of
 * replacement files and recognise them again, so they must agree on mark, tag length and alphabet.
 */
#include "platform/file_system.h"

#include <filesystem>
#include <random>

#include "platform/errors.h"

#include "platform/files.h"
#include "platform/folder_probe.h"
#include "platform/held_tree.h"

namespace vsk::platform {
namespace {

constexpr std::string_view kReplacementMark = ".vsknew-";
// The mark's 8 characters and this tag make an 18-character suffix; changing either leaves files
// with the former suffix unrecognised by IsReplacementLeftover().
constexpr std::size_t kTagLength = 10;

// A replacement made by its path, for files outside any held tree.
class NativeReplacement final : public Replacement {
public:
    NativeReplacement(const std::string& target, ReplacementFile::IfMissing ifMissing) : file_(target, ifMissing) {}
    void Write(std::string_view data) override { file_.Write(data); }
    void Close() override { file_.Close(); }
    // The new file's name beside the target, not the target's own.
    const std::string& Path() const override { return file_.Path(); }
    void Commit() override { file_.Commit(); }

private:
    // Owns the new file: destroyed before Commit() has succeeded, it removes that file.
    ReplacementFile file_;
};

// Paths in a tree held by a run go through its folder handles; others (the
// commands' own files, a dry run) by their paths.
class NativeFiles : public FileSystem {
public:
    // The qualifier picks the free function; a bare FileExists would find this method and recurse
    // without end.
    bool FileExists(const std::string& path) override { return platform::FileExists(path); }

    std::vector<FolderEntry> ListFolder(const std::string& folderPath, Links links) override {
        if (held::Covers(folderPath)) return held::ListFolder(folderPath);
        return platform::ListFolder(folderPath, links);
    }

    std::unique_ptr<ReadStream> OpenForReading(const std::string& path) override {
        if (held::Covers(path)) return held::OpenForReading(path);
        // On POSIX, Links::Refuse also brings the kLargestFormFile limit and the check for growth
        // while reading; Links::Follow would drop both.
        return std::make_unique<InputFile>(path, Links::Refuse);
    }

    std::unique_ptr<ScratchFile> CreateScratchFile(const std::string& path) override {
        if (held::Covers(path)) return held::CreateScratchFile(path);
        class Native : public ScratchFile {
        public:
            explicit Native(const std::string& path) : file_(path) {}
            void Write(std::string_view data) override { file_.Write(data); }
            void Close() override { file_.Close(); }
            const std::string& Path() const override { return file_.Path(); }
            // The handle moves to the reader, so on POSIX a Write() after this throws and Close()
            // does nothing.
            std::unique_ptr<ReadStream> ReadBack() override { return file_.ReadBack(); }

        private:
            ScratchOutputFile file_;
        };
        return std::make_unique<Native>(path);
    }

    std::unique_ptr<Replacement> BeginReplacement(const std::string& target, const FileIdentity& asRead) override {
        if (held::Covers(target)) return held::BeginReplacement(target, asRead);
        // A target that has vanished is an error here, whereas BeginNewFile() creates it.
        return std::make_unique<NativeReplacement>(target, ReplacementFile::IfMissing::Refuse);
    }

    void DeleteFile(const std::string& path) override {
        if (held::Covers(path))
            held::RemoveFile(path);
        else
            DeleteFileIfExists(path);
    }

    std::unique_ptr<TreeHold> HoldTree(const std::string& folderPath, bool exclusive) override {
        return held::Hold(folderPath, exclusive);
    }

    void FlushFolder(const std::string& folderPath) override {
        if (held::Covers(folderPath)) held::FlushFolder(folderPath);
    }

    std::unique_ptr<TreeHold> HoldOutputFolder(const std::string& folderPath) override {
        return held::HoldOutput(folderPath);
    }
    // The qualified base call bypasses virtual dispatch; unqualified, it would come straight back
    // here.
    void MakeFolder(const std::string& folderPath) override {
        if (held::Covers(folderPath))
            held::MakeFolder(folderPath);
        else
            FileSystem::MakeFolder(folderPath);
    }
    std::unique_ptr<Replacement> BeginNewFile(const std::string& path) override {
        if (held::Covers(path)) return held::BeginNewFile(path);
        return FileSystem::BeginNewFile(path);
    }
    // Outside a held tree the && stops at once: the file stays and the answer is false.
    bool DeleteOwnFile(const std::string& path) override { return held::Covers(path) && held::RemoveOwnFile(path); }

    bool CanListFolder(const std::string& folderPath) override {
        if (held::Covers(folderPath)) return held::CanListFolder(folderPath);
        return platform::CanListFolder(folderPath);
    }


    void ProbeScratchFile(const std::string& path) override {
        if (held::Covers(path))
            held::ProbeScratchFile(path);
        else
            platform::ProbeScratchFile(path);
    }
    void ProbeReplacement(const std::string& target) override {
        if (held::Covers(target))
            held::ProbeReplacement(target);
        else
            platform::ProbeReplacement(target);
    }
};

}  // namespace

bool FileSystem::CanListFolder(const std::string& folderPath) { return platform::CanListFolder(folderPath); }
// An empty hold rather than null, so callers can ask Folder() without a check and get an unknown
// identity.
std::unique_ptr<TreeHold> FileSystem::HoldTree(const std::string&, bool) { return std::make_unique<TreeHold>(); }
void FileSystem::FlushFolder(const std::string&) {}
std::unique_ptr<TreeHold> FileSystem::HoldOutputFolder(const std::string&) { return std::make_unique<TreeHold>(); }

void FileSystem::MakeFolder(const std::string& folderPath) {
    std::error_code ec;
    std::filesystem::create_directory(folderPath, ec);
    // create_directory reports no error for a folder already there, nor for a link leading to one;
    // symlink_status looks at the link itself, so the link is refused. Missing parents are not
    // made and end in the same error.
    if (ec || !std::filesystem::is_directory(std::filesystem::symlink_status(folderPath))) {
        EFCreateError e("Cannot create file " + folderPath);
        e.file = folderPath;
        e.reason = ec ? ec.message() : "not a folder";
        throw e;
    }
}

std::unique_ptr<Replacement> FileSystem::BeginNewFile(const std::string& path) {
    return std::make_unique<NativeReplacement>(path, ReplacementFile::IfMissing::Create);
}

bool FileSystem::DeleteOwnFile(const std::string&) { return false; }
void FileSystem::ProbeScratchFile(const std::string&) {}
void FileSystem::ProbeReplacement(const std::string&) {}

bool IsPathSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

std::string StartPath(const std::string& startFolder) {
    // Empty is tested first because back() on an empty string is undefined; appending to it would
    // also turn the current folder into the root.
    if (startFolder.empty() || IsPathSeparator(startFolder.back())) return startFolder;
    return startFolder + kPathSeparator;
}

FileSystem& NativeFileSystem() {
    // Built on the first call and shared by all callers until the process ends.
    static NativeFiles files;
    return files;
}

std::string ReplacementName(std::string_view targetName, std::string_view tag) {
    std::string name(targetName);
    name += kReplacementMark;
    name += tag;
    return name;
}

std::string NewReplacementName(std::string_view targetName) {
    static std::mt19937_64 rng{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string tag;
    // 36 is the ten digits plus 26 letters, leaving out the array's closing null. A name may still
    // collide, so the POSIX ReplacementFile creates it exclusively and tries up to 16 names.
    for (std::size_t i = 0; i < kTagLength; ++i) tag += digits[rng() % 36];
    return ReplacementName(targetName, tag);
}

bool IsReplacementLeftover(std::string_view name, std::string_view* targetName) {
    // Refuses a bare suffix with no target name before it, and keeps the subtractions below from
    // wrapping around.
    if (name.size() <= kReplacementMark.size() + kTagLength) return false;
    std::string_view tag = name.substr(name.size() - kTagLength);
    for (char c : tag)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    std::string_view rest = name.substr(0, name.size() - kTagLength);
    if (!rest.ends_with(kReplacementMark)) return false;
    // For "a.frm.vsknew-0123456789" (23 characters) rest is the first 13 and the target "a.frm".
    // The view points into the caller's `name` and must not outlive it; on false it is left unset.
    if (targetName) *targetName = rest.substr(0, rest.size() - kReplacementMark.size());
    return true;
}

}  // namespace vsk::platform
