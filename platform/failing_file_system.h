#pragma once
// A file layer for tests that passes every call on to another layer and makes
// chosen calls fail the way a real system fails where a test cannot make it
// fail for real: a file held open by another program, a full disk, a folder
// closed to us while the tests run as root (who is let through anyway). It
// also counts the streams it handed out and not yet closed, and logs every
// call, so that a test can tell which files a run touched and that none
// stayed open.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vsk::platform {

class FailingFileSystem : public FileSystem {
public:
    explicit FailingFileSystem(FileSystem& inner = NativeFileSystem());
    ~FailingFileSystem() override;
    FailingFileSystem(const FailingFileSystem&) = delete;
    FailingFileSystem& operator=(const FailingFileSystem&) = delete;

    // The words Windows gives for a file that another program holds open.
    static constexpr const char* kHeldOpen =
        "The process cannot access the file because it is being used by another process";

    // Each fault applies to the exact path given; `reason` is what the
    // system would say.
    // OpenForReading fails: EFOpenError (held open, not readable, missing).
    void FailOpen(const std::string& path, std::string reason = kHeldOpen);
    // CreateScratchFile fails: EFCreateError (held open, folder not writable).
    void FailCreate(const std::string& path, std::string reason = kHeldOpen);
    // BeginReplacement of this target fails: EFCreateError (held open, its
    // folder not writable).
    void FailReplacement(const std::string& target, std::string reason = kHeldOpen);
    // Writing fails once `bytes` have been written: the scratch file at
    // `path`, or the new content of the target `path`. EInOutError with the
    // system's "No space left on device".
    void DiskFullAfter(const std::string& path, std::size_t bytes);
    // Reading fails once `bytes` have been read: EInOutError "Input/output error".
    void ReadErrorAfter(const std::string& path, std::size_t bytes);
    // Reading yields `content` in place of what the file holds.
    void ReadsAs(const std::string& path, std::string content);
    // Commit of the replacement of this target fails on the flush to disk:
    // EInOutError "Input/output error".
    void FailCommit(const std::string& target);

    // The flush to the disk of the folder `folderPath` fails with "Input/output
    // error" (a disk gone read-only), wherever a held tree of the native
    // layer flushes it: after its forms, when the walk leaves it, or when a
    // failed run's hold ends.
    void FailFlush(const std::string& folderPath);

    // HoldTree of this folder fails with EFolderInUse, as when another run
    // holds it.
    void FailHold(const std::string& folderPath);

    // Runs `hook` with every call's log line before the call is passed on:
    // a test changes the tree at an exact step of a run (a race made
    // certain instead of timed). Read-backs of scratch files are logged as
    // "readback <path>", flushes of folders as "flush <path>".
    void BeforeEachCall(std::function<void(const std::string& call)> hook) { hook_ = std::move(hook); }

    // Streams handed out and neither closed nor destroyed.
    int OpenStreams() const { return openStreams_; }
    // Every call as "<operation> <path>": exists, list, open, create,
    // readback, replace, commit, delete, hold, flush, probe-create,
    // probe-replace; and for a command's own files hold-output, mkdir, new
    // (its commit logged as commit), delete-own.
    const std::vector<std::string>& Log() const { return log_; }

    bool FileExists(const std::string& path) override;
    std::vector<FolderEntry> ListFolder(const std::string& folderPath, Links links) override;
    bool CanListFolder(const std::string& folderPath) override;
    std::unique_ptr<ReadStream> OpenForReading(const std::string& path) override;
    std::unique_ptr<ScratchFile> CreateScratchFile(const std::string& path) override;
    std::unique_ptr<Replacement> BeginReplacement(const std::string& target, const FileIdentity& asRead) override;
    void DeleteFile(const std::string& path) override;
    std::unique_ptr<TreeHold> HoldTree(const std::string& folderPath, bool exclusive) override;
    void FlushFolder(const std::string& folderPath) override;
    std::unique_ptr<TreeHold> HoldOutputFolder(const std::string& folderPath) override;
    void MakeFolder(const std::string& folderPath) override;
    std::unique_ptr<Replacement> BeginNewFile(const std::string& path) override;
    bool DeleteOwnFile(const std::string& path) override;
    void ProbeScratchFile(const std::string& path) override;
    void ProbeReplacement(const std::string& target) override;

private:
    class Reader;
    class Writer;
    class Replacer;
    void Call(const std::string& line);
    std::unique_ptr<ReadStream> Faulty(std::unique_ptr<ReadStream> inner, const std::string& path);
    static constexpr std::size_t kNever = static_cast<std::size_t>(-1);
    static std::size_t Limit(const std::map<std::string, std::size_t>& limits, const std::string& path);
    // Writes as a disk holding `fullAfter` bytes would: what fits goes out
    // first, then the write fails with "no space".
    static void WriteUntilFull(WriteStream& inner, std::string_view data, std::size_t fullAfter,
                               std::size_t& done);

    FileSystem& inner_;
    std::map<std::string, std::string> failOpen_, failCreate_, failReplacement_;
    std::vector<std::string> failCommit_, failHold_, failFlush_;
    std::function<void(const std::string&)> hook_;
    std::map<std::string, std::size_t> diskFullAfter_, readErrorAfter_;
    std::map<std::string, std::string> readsAs_;
    int openStreams_ = 0;
    std::vector<std::string> log_;
};

}  // namespace vsk::platform
