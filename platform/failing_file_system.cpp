/*
 * Wraps another file layer and makes chosen calls fail. An operation typically logs its line, runs
 * the hook, looks its path up among the armed faults and then either throws or passes the call
 * down. Streams come back wrapped in Reader, Writer or Replacer, which carry their byte limits
 * with them and raise the faults that strike later, during reading, writing or commit. The
 * wrappers refer back to the owner's open stream count, so the owner must outlive them. Folder
 * flush faults take another way, through a callback installed in the held tree code.
 */
#include "platform/failing_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_errors.h"
#include "platform/held_tree.h"

namespace vsk::platform {
namespace {

bool Contains(const std::vector<std::string>& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// Counts a stream open from construction to Release() or destruction.
class OpenMark {
public:
    explicit OpenMark(int& count) : count_(&count) { ++*count_; }
    ~OpenMark() { Release(); }
    // A copy would lower the count a second time for the same stream.
    OpenMark(const OpenMark&) = delete;
    OpenMark& operator=(const OpenMark&) = delete;
    void Release() {
        // Clearing the pointer makes a second Release do nothing, so Close followed by destruction
        // lowers the count once.
        if (count_) --*count_;
        count_ = nullptr;
    }

private:
    int* count_;
};

}  // namespace

// Counts itself open from construction to Close() or destruction.
class FailingFileSystem::Reader : public ReadStream {
public:
    Reader(FailingFileSystem& owner, std::unique_ptr<ReadStream> inner, std::size_t errorAfter,
           const std::string* content)
        : inner_(std::move(inner)), errorAfter_(errorAfter), open_(owner.openStreams_) {
        // A null pointer means the real content is read. The separate flag lets an empty string
        // still count as replacement content, and the copy frees the reader from the owner's map.
        if (content) {
            replaced_ = true;
            content_ = *content;
        }
    }

    std::size_t Read(char* buffer, std::size_t size) override {
        if (errorAfter_ != kNever) {
            // The limit is checked before reading and the size is then cut to what remains. With a
            // limit of 10 and reads of 4, the calls give 4, 4 and 2 bytes and the fourth throws. A
            // file that ends before the limit simply reports its end.
            if (done_ >= errorAfter_) throw IoError("reading", Path(), std::strerror(EIO));
            size = std::min(size, errorAfter_ - done_);
        }
        std::size_t n;
        if (replaced_) {
            // The inner min keeps the unsigned subtraction from wrapping below zero. With 5 bytes
            // of content, 4 already done and a size of 4, n is 1; the next call gives 0, the end
            // of the stream.
            n = std::min(size, content_.size() - std::min(content_.size(), done_));
            std::memcpy(buffer, content_.data() + done_, n);
        } else {
            n = inner_->Read(buffer, size);
        }
        done_ += n;
        return n;
    }
    void Close() override {
        // Released before the inner Close, so a stream whose Close throws no longer counts as
        // open.
        open_.Release();
        inner_->Close();
    }
    const std::string& Path() const override { return inner_->Path(); }
    FileIdentity Identity() const override { return inner_->Identity(); }

private:
    std::unique_ptr<ReadStream> inner_;
    std::size_t errorAfter_;
    bool replaced_ = false;
    std::string content_;
    std::size_t done_ = 0;
    OpenMark open_;
};

// Forwards to the real scratch file, with done_ adding up the bytes over all writes. The limit is
// taken at creation, so DiskFullAfter has to be armed before the file is created.
class FailingFileSystem::Writer : public ScratchFile {
public:
    Writer(FailingFileSystem& owner, std::unique_ptr<ScratchFile> inner, std::size_t fullAfter)
        : owner_(owner), inner_(std::move(inner)), fullAfter_(fullAfter), open_(owner.openStreams_) {
    }

    void Write(std::string_view data) override { WriteUntilFull(*inner_, data, fullAfter_, done_); }
    void Close() override {
        open_.Release();
        inner_->Close();
    }
    const std::string& Path() const override { return inner_->Path(); }
    // The faults armed for opening and reading the path apply here: this is
    // where the file is read again.
    std::unique_ptr<ReadStream> ReadBack() override {
        const std::string path = Path();
        owner_.Call("readback " + path);
        if (auto f = owner_.failOpen_.find(path); f != owner_.failOpen_.end()) throw OpenError(path, f->second);
        // The writer's mark ends before the reader's begins, so a file read back counts as one
        // open stream, not two. An armed open fault throws above this line and leaves the writer
        // counted until it is closed or destroyed.
        open_.Release();
        return owner_.Faulty(inner_->ReadBack(), path);
    }

private:
    FailingFileSystem& owner_;
    std::unique_ptr<ScratchFile> inner_;
    std::size_t fullAfter_;
    std::size_t done_ = 0;
    OpenMark open_;
};

// Serves replacements and new files alike. The commit fault and the byte limit are fixed at
// construction; the log names the target, while errors name the inner stream's own path.
class FailingFileSystem::Replacer : public Replacement {
public:
    Replacer(FailingFileSystem& owner, std::unique_ptr<Replacement> inner, std::size_t fullAfter,
             bool failCommit, std::string target)
        : owner_(owner), inner_(std::move(inner)), fullAfter_(fullAfter), failCommit_(failCommit),
          target_(std::move(target)), open_(owner.openStreams_) {
    }

    void Write(std::string_view data) override { WriteUntilFull(*inner_, data, fullAfter_, done_); }
    void Close() override {
        open_.Release();
        inner_->Close();
    }
    void Commit() override {
        owner_.Call("commit " + target_);
        // Throws before the inner Commit, so the inner replacement stays uncommitted. The stream
        // also stays counted, unless it was closed earlier, until Close or destruction.
        if (failCommit_) throw IoError("flushing", Path(), std::strerror(EIO));
        open_.Release();
        inner_->Commit();
    }
    const std::string& Path() const override { return inner_->Path(); }

private:
    FailingFileSystem& owner_;
    std::unique_ptr<Replacement> inner_;
    std::size_t fullAfter_;
    bool failCommit_;
    std::string target_;
    std::size_t done_ = 0;
    OpenMark open_;
};

FailingFileSystem::FailingFileSystem(FileSystem& inner) : inner_(inner) {}

FailingFileSystem::~FailingFileSystem() {
    // The callback captured this object and must not outlive it. An object that never armed a
    // flush fault leaves the callback alone, since another one may have set it.
    if (!failFlush_.empty()) held::SetFlushFault({});
}

// Arming the same path again replaces the earlier reason; the limits and contents below work the
// same way.
void FailingFileSystem::FailOpen(const std::string& path, std::string reason) { failOpen_[path] = std::move(reason); }
void FailingFileSystem::FailCreate(const std::string& path, std::string reason) { failCreate_[path] = std::move(reason); }
void FailingFileSystem::FailReplacement(const std::string& target, std::string reason) {
    failReplacement_[target] = std::move(reason);
}
void FailingFileSystem::DiskFullAfter(const std::string& path, std::size_t bytes) { diskFullAfter_[path] = bytes; }
void FailingFileSystem::ReadErrorAfter(const std::string& path, std::size_t bytes) { readErrorAfter_[path] = bytes; }
void FailingFileSystem::ReadsAs(const std::string& path, std::string content) { readsAs_[path] = std::move(content); }
void FailingFileSystem::FailCommit(const std::string& target) { failCommit_.push_back(target); }

// A path without a limit gets kNever, the largest size_t, which the readers and writers take as no
// limit at all.
std::size_t FailingFileSystem::Limit(const std::map<std::string, std::size_t>& limits, const std::string& path) {
    auto it = limits.find(path);
    return it == limits.end() ? kNever : it->second;
}

void FailingFileSystem::FailFlush(const std::string& folderPath) {
    failFlush_.push_back(folderPath);
    // The list is searched when a flush happens, so folders added later are covered as well. An
    // empty answer means that the flush is not to fail.
    held::SetFlushFault([this](const std::string& folder) {
        return Contains(failFlush_, folder) ? std::string(std::strerror(EIO)) : std::string();
    });
}

void FailingFileSystem::FailHold(const std::string& folderPath) { failHold_.push_back(folderPath); }

// The line is logged before the hook runs, so the hook finds it in the log. Callers look up path
// faults after this, so a hook can still arm an open or create fault for the very call it is told
// about.
void FailingFileSystem::Call(const std::string& line) {
    log_.push_back(line);
    if (hook_) hook_(line);
}

// Used for plain opening and for reading back, so that ReadErrorAfter and ReadsAs act on both. The
// pointer into the map is needed only while the Reader is constructed.
std::unique_ptr<ReadStream> FailingFileSystem::Faulty(std::unique_ptr<ReadStream> inner, const std::string& path) {
    auto content = readsAs_.find(path);
    return std::make_unique<Reader>(*this, std::move(inner), Limit(readErrorAfter_, path),
                                    content == readsAs_.end() ? nullptr : &content->second);
}

bool FailingFileSystem::FileExists(const std::string& path) {
    Call("exists " + path);
    return inner_.FileExists(path);
}

std::vector<FolderEntry> FailingFileSystem::ListFolder(const std::string& folderPath, Links links) {
    Call("list " + folderPath);
    return inner_.ListFolder(folderPath, links);
}

bool FailingFileSystem::CanListFolder(const std::string& folderPath) { return inner_.CanListFolder(folderPath); }

std::unique_ptr<ReadStream> FailingFileSystem::OpenForReading(const std::string& path) {
    Call("open " + path);
    // Thrown before the inner layer is asked, so an armed path fails whether or not the file
    // exists.
    if (auto f = failOpen_.find(path); f != failOpen_.end()) throw OpenError(path, f->second);
    return Faulty(inner_.OpenForReading(path), path);
}

std::unique_ptr<ScratchFile> FailingFileSystem::CreateScratchFile(const std::string& path) {
    Call("create " + path);
    if (auto f = failCreate_.find(path); f != failCreate_.end()) throw CreateError(path, f->second);
    return std::make_unique<Writer>(*this, inner_.CreateScratchFile(path), Limit(diskFullAfter_, path));
}

std::unique_ptr<Replacement> FailingFileSystem::BeginReplacement(const std::string& target, const FileIdentity& asRead) {
    Call("replace " + target);
    if (auto f = failReplacement_.find(target); f != failReplacement_.end()) throw CreateError(target, f->second);
    // DiskFullAfter shares one map between scratch files and targets; here the target's path is
    // the key, not the path that the inner stream writes to.
    return std::make_unique<Replacer>(*this, inner_.BeginReplacement(target, asRead), Limit(diskFullAfter_, target),
                                      Contains(failCommit_, target), target);
}

void FailingFileSystem::DeleteFile(const std::string& path) {
    Call("delete " + path);
    inner_.DeleteFile(path);
}

std::unique_ptr<TreeHold> FailingFileSystem::HoldTree(const std::string& folderPath, bool exclusive) {
    Call("hold " + folderPath);
    // Fails before the inner layer takes any hold, so there is nothing to give back.
    if (Contains(failHold_, folderPath)) throw FolderInUseError(folderPath);
    return inner_.HoldTree(folderPath, exclusive);
}

std::unique_ptr<TreeHold> FailingFileSystem::HoldOutputFolder(const std::string& folderPath) {
    Call("hold-output " + folderPath);
    return inner_.HoldOutputFolder(folderPath);
}

void FailingFileSystem::MakeFolder(const std::string& folderPath) {
    Call("mkdir " + folderPath);
    inner_.MakeFolder(folderPath);
}

// New files obey the faults of replacements: FailReplacement, DiskFullAfter and FailCommit, each
// armed with the new file's path.
std::unique_ptr<Replacement> FailingFileSystem::BeginNewFile(const std::string& path) {
    Call("new " + path);
    if (auto f = failReplacement_.find(path); f != failReplacement_.end()) throw CreateError(path, f->second);
    return std::make_unique<Replacer>(*this, inner_.BeginNewFile(path), Limit(diskFullAfter_, path),
                                      Contains(failCommit_, path), path);
}

bool FailingFileSystem::DeleteOwnFile(const std::string& path) {
    Call("delete-own " + path);
    return inner_.DeleteOwnFile(path);
}

void FailingFileSystem::FlushFolder(const std::string& folderPath) {
    Call("flush " + folderPath);
    // The flush fault list is not consulted here; only the callback that FailFlush installs reads
    // it.
    inner_.FlushFolder(folderPath);
}

// Probes obey the same faults as the real operations, so a dry run over this layer stops at the
// same path as a run would.
void FailingFileSystem::ProbeScratchFile(const std::string& path) {
    Call("probe-create " + path);
    if (auto f = failCreate_.find(path); f != failCreate_.end()) throw CreateError(path, f->second);
    inner_.ProbeScratchFile(path);
}

void FailingFileSystem::ProbeReplacement(const std::string& target) {
    Call("probe-replace " + target);
    if (auto f = failReplacement_.find(target); f != failReplacement_.end()) throw CreateError(target, f->second);
    inner_.ProbeReplacement(target);
}

// With a limit of 10, 8 bytes done and 5 to write, the first 2 go out, done becomes 10 and the
// call throws. Reaching the limit exactly is no failure; the next non-empty write fails. As done
// is kept by the caller, the limit holds over the whole stream and not per write.
void FailingFileSystem::WriteUntilFull(WriteStream& inner, std::string_view data, std::size_t fullAfter, std::size_t& done) {
    if (fullAfter != kNever && done + data.size() > fullAfter) {
        // The min guards the unsigned subtraction, so a stream at its limit has room for 0 bytes.
        std::size_t fits = fullAfter - std::min(fullAfter, done);
        inner.Write(data.substr(0, fits));
        done += fits;
        throw IoError("writing", inner.Path(), std::strerror(ENOSPC));
    }
    inner.Write(data);
    done += data.size();
}

}  // namespace vsk::platform
