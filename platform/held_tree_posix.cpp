// The held tree on POSIX: the openat family from the held folder's own
// descriptor down, O_NOFOLLOW at every level, and a flock on that descriptor
// as the one-run-per-folder lock (it goes with the process, however it ends).
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "platform/errors.h"
#include "platform/file_errors.h"
#include "platform/files.h"
#include "platform/folder_entries.h"
#include "platform/folder_lock.h"
#include "platform/held_tree.h"
#include "platform/read_lease.h"

namespace vsk::platform::held {
namespace {

std::string Reason(int err) { return std::strerror(err); }

void CloseQuietly(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity id;
    id.known = true;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.file = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

// One folder below the held one, open.
struct Level {
    std::string name;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    bool replacedInto = false;  // a form was renamed into it since its last flush
    std::size_t end = 0;        // where its spelling ends in the chain of open levels
};

std::function<std::string(const std::string&)>& FlushFault() {
    static std::function<std::string(const std::string&)> fault;
    return fault;
}

void Flush(int fd, bool& replacedInto, const std::string& folder) {
    if (!replacedInto) return;
    // Asked once: a folder whose flush failed is not flushed again.
    replacedInto = false;
    if (FlushFault()) {
        if (std::string why = FlushFault()(folder); !why.empty()) throw IoError("flushing", folder, why);
    }
    if (::fsync(fd) != 0) throw IoError("flushing", folder, Reason(errno));
}

class Tree {
public:
    Tree(std::string root, int fd, bool exclusive) : root_(std::move(root)), rootFd_(fd), exclusive_(exclusive) {
        struct stat st{};
        if (fd >= 0 && ::fstat(fd, &st) == 0) {
            device_ = st.st_dev;
            inode_ = st.st_ino;
        }
    }
    ~Tree() {
        Unlease();
        for (Ancestor& a : ancestors_) CloseQuietly(a.fd);
        for (auto& [path, kept] : scratch_) CloseQuietly(kept.fd);
        // A failed run still flushes what it replaced; nobody is told of a
        // flush that fails here, as nothing more can be done about it.
        // DropLast() has closed and dropped its level also when it fails.
        while (!levels_.empty()) {
            try {
                DropLast();
            } catch (const Exception&) {
            }
        }
        try {
            Flush(rootFd_, rootReplacedInto_, root_);
        } catch (const Exception&) {
        }
        CloseQuietly(rootFd_);
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    const std::string& Root() const { return root_; }
    int RootFd() const { return rootFd_; }
    FileIdentity Identity() const {
        FileIdentity id;
        id.known = rootFd_ >= 0;
        id.device = static_cast<std::uint64_t>(device_);
        id.file = static_cast<std::uint64_t>(inode_);
        return id;
    }

    // One run per folder, and none in a folder above or below another's:
    // the held folder locked alone, every folder above it shared (runs in
    // folders side by side go together), and every folder the run enters
    // locked alone as it enters it (Folder()). A run's new files are made
    // and its leftovers removed only in folders it holds so.
    // Two holds in one process are two runs too (a second start from the
    // windows while a run lets their events through).
    void Lock(const std::string& folderPath) {
        if (rootFd_ < 0) return;
        if (!TryLockFolder(rootFd_, FolderLock::Shared))
            throw FolderInUseError(folderPath, FolderLockHolder(rootFd_));
        if (!TryLockFolder(rootFd_, FolderLock::Exclusive))
            throw FolderBelowInUseError(folderPath, FolderLockHolder(rootFd_));
        std::string above = AbsoluteSpelling(folderPath);
        int current = rootFd_;
        dev_t device = device_;
        ino_t inode = inode_;
        for (;;) {
            int up = ::openat(current, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (up < 0) return;  // closed to us: as far as we can tell
            struct stat st{};
            if (::fstat(up, &st) != 0 || (st.st_dev == device && st.st_ino == inode)) {
                ::close(up);
                return;  // the top
            }
            above = ParentSpelling(above);
            if (!TryLockFolder(up, FolderLock::Shared)) {
                std::string holder = FolderLockHolder(up);
                ::close(up);
                throw FolderInUseError(above, holder);
            }
            ancestors_.push_back({up, st.st_dev, st.st_ino});
            current = up;
            device = st.st_dev;
            inode = st.st_ino;
        }
    }

    // The folder at `folderPath` (a path in the tree, ending in "/" or at
    // the held folder) opened, -1 with errno when it is missing or not a
    // folder; EFolderChanged when a folder on the way is now a link, or the
    // open folder reused is no longer the one under its name.
    //
    // The open levels are reused as far as the path agrees with them; only
    // the deepest one reused is checked, and each one left is checked as it
    // is left, so that the work per call does not grow with the depth (a
    // tree thousands of folders deep took the square of its depth). A
    // folder above the one in hand that is moved meanwhile is seen when the
    // walk comes back to it; until then the run works on in the folders it
    // holds open, the very ones it entered, wherever they were moved.
    int Folder(const std::string& folderPath) {
        if (rootFd_ < 0) {
            errno = ENOENT;
            return -1;
        }
        CheckRoot();
        // The held folder's own files (the temporary files) leave the open
        // levels below it as they are.
        if (IsRoot(folderPath)) return rootFd_;
        // How many open levels the path keeps: those spelt whole before the
        // first byte in which it differs from the open chain.
        const std::size_t limit = std::min(folderPath.size(), chain_.size());
        std::size_t common = root_.size();
        while (common < limit && folderPath[common] == chain_[common]) ++common;
        std::size_t keep = static_cast<std::size_t>(
            std::upper_bound(levels_.begin(), levels_.end(), common,
                             [](std::size_t at, const Level& l) { return at < l.end; }) -
            levels_.begin());
        while (levels_.size() > keep) {
            Check(levels_.size() - 1);  // left: still where it was?
            DropLast();
        }
        if (keep > 0) Check(keep - 1);
        std::size_t at = keep > 0 ? levels_[keep - 1].end : root_.size();
        while (at < folderPath.size()) {
            std::size_t slash = folderPath.find('/', at);
            if (slash == std::string::npos) slash = folderPath.size();
            const std::string name = folderPath.substr(at, slash - at);
            at = slash + 1;
            if (name.empty()) continue;
            if (name == "." || name == "..") throw OpenError(folderPath, "outside the folder of the run");
            int parent = levels_.empty() ? rootFd_ : levels_.back().fd;
            int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const std::string spelled = chain_ + name + "/";
            if (fd < 0) {
                int err = errno;
                struct stat st{};
                if ((err == ELOOP || err == ENOTDIR) && ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISLNK(st.st_mode))
                    throw FolderChangedError(spelled, "a link");
                errno = err;
                return -1;
            }
            if (exclusive_ && !TryLockFolder(fd, FolderLock::Exclusive)) {
                std::string holder = FolderLockHolder(fd);
                ::close(fd);
                throw FolderInUseError(spelled, holder);
            }
            struct stat st{};
            ::fstat(fd, &st);
            chain_ = spelled;
            levels_.push_back({name, fd, st.st_dev, st.st_ino, false, chain_.size()});
        }
        return levels_.empty() ? rootFd_ : levels_.back().fd;
    }

    bool IsRoot(const std::string& folderPath) const {
        for (std::size_t i = root_.size(); i < folderPath.size(); ++i)
            if (folderPath[i] != '/') return false;
        return true;
    }

    // Marks the folder at `folderPath`, just given by Folder(), as changed.
    void Replaced(const std::string& folderPath) {
        if (IsRoot(folderPath))
            rootReplacedInto_ = true;
        else
            levels_.back().replacedInto = true;
    }

    void FlushFolder(const std::string& folderPath) {
        int fd = Folder(folderPath);
        if (fd < 0) return;
        if (IsRoot(folderPath))
            Flush(fd, rootReplacedInto_, root_);
        else
            Flush(fd, levels_.back().replacedInto, chain_);
    }

    bool Exclusive() const { return exclusive_; }

    // A run holds the form it translates against writers (read_lease.h),
    // from its open to its replacement, through a descriptor of its own
    // (the reader may be closed meanwhile): one form at a time.
    // The lease is taken through that descriptor, which the system names
    // when a writer comes.
    void HoldAgainstWriters(int fd, const struct stat& st, const std::string& path) {
        Unlease();
        int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (own < 0) return;
        switch (TakeReadLease(own)) {
        case Lease::Held:
            lease_ = {own, st.st_dev, st.st_ino};
            return;
        case Lease::OpenForWriting:
            ::close(own);
            throw RefusedOpen(path, "another program has it open for writing and may change it meanwhile");
        case Lease::Unavailable:
            ::close(own);
            return;
        }
    }
    bool Leased(const FileIdentity& form) const {
        return lease_.fd >= 0 && form.device == lease_.device && form.file == lease_.inode;
    }
    // Whether a writer came for the form of this identity since its open.
    bool LeaseBroken(const FileIdentity& form) const { return Leased(form) && platform::LeaseBroken(lease_.fd); }
    // Given up before its descriptor goes: the reader's may still be open.
    void Unlease() {
        if (lease_.fd >= 0) ReleaseLease(lease_.fd);
        CloseQuietly(lease_.fd);
    }

    // The deepest open folder's path, as Folder() was last given it.
    const std::string& Chain() const { return chain_; }

    // A scratch file this hold made, kept open so that the next one of its
    // name can be the same file emptied. Creating and removing a file for
    // every form made the file system look for a free inode past all the
    // ones just freed, which grew with the number of forms.
    struct KeptScratch {
        int fd = -1;
        dev_t device = 0;
        ino_t inode = 0;
        // Held by the file's streams; the file is used again only when they
        // are all gone, so that nobody reading it sees it emptied.
        std::shared_ptr<int> inUse;
    };
    KeptScratch* Kept(const std::string& path) {
        auto it = scratch_.find(path);
        return it == scratch_.end() ? nullptr : &it->second;
    }
    void Keep(const std::string& path, KeptScratch kept) {
        Forget(path);
        scratch_[path] = std::move(kept);
    }
    void Forget(const std::string& path) {
        auto it = scratch_.find(path);
        if (it == scratch_.end()) return;
        CloseQuietly(it->second.fd);
        scratch_.erase(it);
    }

private:
    // The held folder itself may be reached through a link (an installation
    // linked into place), but must stay the one that was held.
    void CheckRoot() const {
        struct stat st{};
        if (::stat(root_.empty() ? "." : root_.c_str(), &st) != 0 || st.st_dev != device_ || st.st_ino != inode_)
            throw FolderChangedError(root_.empty() ? "." : root_);
    }

    void Check(std::size_t i) const {
        int parent = i == 0 ? rootFd_ : levels_[i - 1].fd;
        struct stat st{};
        if (::fstatat(parent, levels_[i].name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_dev != levels_[i].device || st.st_ino != levels_[i].inode)
            throw FolderChangedError(chain_.substr(0, levels_[i].end), S_ISLNK(st.st_mode) ? "a link" : "");
    }

    // Closes and drops the deepest level, flushed first when a form was
    // put into it; dropped also when the flush fails.
    void DropLast() {
        Level last = std::move(levels_.back());
        const std::string spelled = chain_;
        levels_.pop_back();
        chain_.resize(levels_.empty() ? root_.size() : levels_.back().end);
        try {
            Flush(last.fd, last.replacedInto, spelled);
        } catch (...) {
            CloseQuietly(last.fd);
            throw;
        }
        CloseQuietly(last.fd);
    }

    // For messages: the folder spelt from the file system's top, and its
    // parent's spelling.
    static std::string AbsoluteSpelling(const std::string& folderPath) {
        std::string dir = folderPath.empty() ? "." : folderPath;
        if (char* real = ::realpath(dir.c_str(), nullptr)) {
            dir = real;
            std::free(real);
        }
        return dir;
    }
    static std::string ParentSpelling(const std::string& path) {
        std::string p = path;
        while (p.size() > 1 && p.back() == '/') p.pop_back();
        auto slash = p.rfind('/');
        return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : p.substr(0, slash);
    }

    struct Ancestor {
        int fd;
        dev_t device;
        ino_t inode;
    };

    std::string root_;
    int rootFd_;
    bool exclusive_;
    std::vector<Ancestor> ancestors_;  // shared-locked, the nearest first
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool rootReplacedInto_ = false;
    std::vector<Level> levels_;
    std::string chain_ = root_;  // the root and the open levels' names, each with its "/"
    std::map<std::string, KeptScratch> scratch_;  // by path
    struct Leased {
        int fd = -1;
        std::uint64_t device = 0, inode = 0;
    } lease_;
};

std::vector<Tree*>& Trees() {
    static std::vector<Tree*> trees;
    return trees;
}

// The held tree with the longest root that `path` begins with. The current
// folder's tree (root "") takes relative paths only.
Tree* TreeOf(const std::string& path) {
    Tree* best = nullptr;
    for (Tree* t : Trees()) {
        const std::string& root = t->Root();
        bool inside = root.empty() ? (path.empty() || path[0] != '/') : path.compare(0, root.size(), root) == 0;
        if (inside && (!best || root.size() > best->Root().size())) best = t;
    }
    return best;
}

// A path split into its folder's path (ending in "/") and its last part.
struct Split {
    std::string folder, name;
};

Split SplitPath(const Tree& tree, const std::string& path) {
    std::size_t slash = path.rfind('/');
    Split split;
    if (slash == std::string::npos || slash + 1 < tree.Root().size()) {
        split.folder = tree.Root();
        split.name = path.substr(tree.Root().size());
    } else {
        split.folder = path.substr(0, slash + 1);
        split.name = path.substr(slash + 1);
    }
    if (split.name.empty() || split.name == "." || split.name == "..") throw OpenError(path, "not a file");
    return split;
}

// A path split into its folder (opened) and its last part.
struct Place {
    Tree* tree;
    std::string name;
    int folder;  // -1 with errno when the folder is missing
};

Place Locate(const std::string& path) {
    Tree* tree = TreeOf(path);
    Split split = SplitPath(*tree, path);
    int folder = tree->Folder(split.folder);
    return {tree, std::move(split.name), folder};
}

// An open form read as any input file is, with what it was when opened.
class Reader final : public ReadStream {
public:
    Reader(const std::string& path, int fd, FileIdentity identity, std::shared_ptr<int> inUse = nullptr)
        : file_(path, fd), identity_(identity), inUse_(std::move(inUse)) {
        if (identity.known) EndAtSizeAsOpened(file_, identity.size);
    }
    std::size_t Read(char* buffer, std::size_t size) override { return file_.Read(buffer, size); }
    void Close() override { file_.Close(); }
    const std::string& Path() const override { return file_.Path(); }
    FileIdentity Identity() const override { return identity_; }

private:
    InputFile file_;
    FileIdentity identity_;
    std::shared_ptr<int> inUse_;  // of a scratch file read back
};

void WriteAll(int fd, std::string_view data, const std::string& path) {
    if (fd < 0) throw IoError("writing", path, Reason(EBADF));
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IoError("writing", path, Reason(errno));
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

void CloseChecked(int& fd, const std::string& path) {
    if (fd < 0) return;
    int closing = fd;
    fd = -1;
    if (::close(closing) != 0) throw IoError("closing", path, Reason(errno));
}

class Scratch final : public ScratchFile {
public:
    Scratch(std::string path, int fd, std::shared_ptr<int> inUse)
        : path_(std::move(path)), fd_(fd), inUse_(std::move(inUse)) {}
    ~Scratch() override { CloseQuietly(fd_); }
    void Write(std::string_view data) override { WriteAll(fd_, data, path_); }
    void Close() override { CloseChecked(fd_, path_); }
    const std::string& Path() const override { return path_; }
    std::unique_ptr<ReadStream> ReadBack() override {
        if (fd_ < 0) throw OpenError(path_, Reason(EBADF));
        if (::lseek(fd_, 0, SEEK_SET) != 0) throw OpenError(path_, Reason(errno));
        int fd = fd_;
        fd_ = -1;
        return std::make_unique<Reader>(path_, fd, FileIdentity{}, inUse_);
    }

private:
    std::string path_;
    int fd_;
    std::shared_ptr<int> inUse_;
};

// What describes the form besides its content goes to its new file: owner,
// permissions, and the extended attributes, the access list among them. What
// cannot be kept refuses the replacement: a form must not come back with
// another owner or wider access.
void KeepMetadata(int from, const struct stat& st, int to, const std::string& target) {
    if (::fchown(to, st.st_uid, st.st_gid) != 0) {
        struct stat mine{};
        ::fstat(to, &mine);
        if (mine.st_uid != st.st_uid || mine.st_gid != st.st_gid)
            throw RefusedCreate(target, "its owner cannot be kept (" + Reason(errno) + ")");
    }
    // A folder with a default access list hands it to every file made in it,
    // the new one too, and the mode set below would widen its mask: whoever
    // may change that folder's list could read or write the form. The new
    // file starts without one; the old form's own, if any, is copied below.
    if (::fremovexattr(to, "system.posix_acl_access") != 0 && errno != ENODATA && errno != ENOTSUP)
        throw RefusedCreate(target, "the access list its folder gives it cannot be removed (" + Reason(errno) + ")");
    if (::fchmod(to, st.st_mode & 07777) != 0) throw CreateError(target, Reason(errno));
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size < 0) {
        if (errno == ENOTSUP) return;  // a file system without them
        throw CreateError(target, Reason(errno));
    }
    std::string names(static_cast<std::size_t>(size), '\0');
    size = ::flistxattr(from, names.data(), names.size());
    if (size < 0) throw CreateError(target, Reason(errno));
    names.resize(static_cast<std::size_t>(size));
    for (std::size_t at = 0; at < names.size();) {
        std::string name = names.c_str() + at;
        at += name.size() + 1;
        ssize_t n = ::fgetxattr(from, name.c_str(), nullptr, 0);
        std::string value(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
        if (n > 0) n = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        if (n >= 0) value.resize(static_cast<std::size_t>(n));
        // One the new file has already (a security label given by the
        // folder) needs no right to be set.
        std::string already(value.size(), '\0');
        ssize_t m = n >= 0 ? ::fgetxattr(to, name.c_str(), already.data(), already.size()) : -1;
        if (m == n && already == value) continue;
        if (n < 0 || ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            throw RefusedCreate(target, "its attribute " + name + " cannot be kept (" + Reason(errno) + ")");
    }
}

std::string NamesRefusal(nlink_t links) {
    return "it has " + std::to_string(links) +
           " names (hard links), and its new content under one name would part it from the others";
}

class NewContent final : public Replacement {
public:
    NewContent(Tree& tree, std::string folderPath, std::string name, std::string target, const FileIdentity& asRead)
        : tree_(tree), folderPath_(std::move(folderPath)), name_(std::move(name)), target_(std::move(target)),
          asRead_(asRead) {
        int folder = tree_.Folder(folderPath_);
        if (folder < 0) throw CreateError(target_, Reason(errno));
        struct stat st{};
        if (::fstatat(folder, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) throw CreateError(target_, Reason(errno));
        if (!S_ISREG(st.st_mode)) throw CreateError(target_, "not a regular file");
        // Read-only means no write permission for the owner, whatever the
        // process could do: root, or anyone who may write the folder, could
        // rename over it, but the owner marked it as not to be changed.
        if ((st.st_mode & S_IWUSR) == 0) throw CreateError(target_, "read-only");
        if (st.st_nlink > 1) throw RefusedCreate(target_, NamesRefusal(st.st_nlink));
        int old = ::openat(folder, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (old < 0) throw CreateError(target_, Reason(errno));
        struct stat oldSt{};
        if (::fstat(old, &oldSt) != 0 || oldSt.st_ino != st.st_ino || oldSt.st_dev != st.st_dev) {
            ::close(old);
            throw FileChangedError(target_);
        }
        for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
            newName_ = NewReplacementName(name_);
            fd_ = ::openat(folder, newName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd_ < 0 && errno != EEXIST) {
                int err = errno;
                ::close(old);
                throw CreateError(target_, Reason(err));
            }
        }
        if (fd_ < 0) {
            ::close(old);
            throw CreateError(target_, Reason(EEXIST));
        }
        path_ = folderPath_ + newName_;
        try {
            folderFd_ = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
            if (folderFd_ < 0) throw CreateError(target_, Reason(errno));
            KeepMetadata(old, oldSt, fd_, target_);
        } catch (...) {
            ::close(old);
            Remove(folder);
            throw;
        }
        ::close(old);
    }

    // Removed through the folder it was made in, kept open for that: the
    // way down the tree may be failing (the folder moved, a flush of a
    // folder left on the way failed) and the file must go all the same.
    ~NewContent() override {
        CloseQuietly(fd_);
        if (!committed_ && folderFd_ >= 0) ::unlinkat(folderFd_, newName_.c_str(), 0);
        CloseQuietly(folderFd_);
    }

    void Write(std::string_view data) override { WriteAll(fd_, data, path_); }
    void Close() override { CloseChecked(fd_, path_); }
    const std::string& Path() const override { return path_; }

    void Commit() override {
        if (fd_ < 0 || ::fsync(fd_) != 0) throw IoError("flushing", path_, Reason(fd_ < 0 ? EBADF : errno));
        Close();
        int folder = tree_.Folder(folderPath_);
        if (folder < 0) throw FolderChangedError(folderPath_, Reason(errno));
        struct stat st{};
        if (::fstatat(folder, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            throw FileChangedError(target_);
        if (asRead_.known) {
            FileIdentity now = IdentityOf(st);
            if (!(now == asRead_)) throw FileChangedError(target_);
        }
        // Opened for writing meanwhile (a memory map, an edit that puts size
        // and time back): the form is the writer's, its edit must stay.
        if (tree_.LeaseBroken(asRead_)) throw FileChangedError(target_);
        if ((st.st_mode & S_IWUSR) == 0) throw CreateError(target_, "read-only");
        if (st.st_nlink > 1) throw RefusedCreate(target_, NamesRefusal(st.st_nlink));
        // With a lease, exchanged rather than renamed over: a writer that
        // opened the old form just before the exchange is seen after it,
        // and the old form, with the edit, goes back under its name.
        if (tree_.Leased(asRead_) &&
            ::renameat2(folder, newName_.c_str(), folder, name_.c_str(), RENAME_EXCHANGE) == 0) {
            if (tree_.LeaseBroken(asRead_)) {
                if (::renameat2(folder, newName_.c_str(), folder, name_.c_str(), RENAME_EXCHANGE) != 0) {
                    committed_ = true;  // the old form is under the new file's name now: kept
                    throw IoError("replacing", target_,
                                  "changed by another program meanwhile; its content is kept as " + path_ + " (" +
                                      Reason(errno) + ")");
                }
                throw FileChangedError(target_);
            }
            ::unlinkat(folder, newName_.c_str(), 0);  // the old form
        } else if (::renameat(folder, newName_.c_str(), folder, name_.c_str()) != 0) {
            throw IoError("replacing", target_, Reason(errno));
        }
        tree_.Unlease();
        committed_ = true;
        tree_.Replaced(folderPath_);
    }

private:
    void Remove(int folder) {
        CloseQuietly(fd_);
        CloseQuietly(folderFd_);
        ::unlinkat(folder, newName_.c_str(), 0);
    }

    Tree& tree_;
    std::string folderPath_, name_, target_, newName_, path_;
    FileIdentity asRead_;
    int fd_ = -1;
    int folderFd_ = -1;
    bool committed_ = false;
};

// A file of a command's own, made new beside its name and renamed over it.
class NewFile final : public Replacement {
public:
    NewFile(Tree& tree, std::string folderPath, std::string name, std::string target)
        : tree_(tree), folderPath_(std::move(folderPath)), name_(std::move(name)), target_(std::move(target)) {
        int folder = tree_.Folder(folderPath_);
        if (folder < 0) throw CreateError(target_, Reason(errno));
        for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
            newName_ = NewReplacementName(name_);
            // Readable by all, as any file the user makes: a site is for
            // whoever opens it (the umask narrows it as the user wishes).
            fd_ = ::openat(folder, newName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) throw CreateError(target_, Reason(errno));
        }
        if (fd_ < 0) throw CreateError(target_, Reason(EEXIST));
        path_ = folderPath_ + newName_;
        folderFd_ = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
        if (folderFd_ < 0) {
            int err = errno;
            CloseQuietly(fd_);
            ::unlinkat(folder, newName_.c_str(), 0);
            throw CreateError(target_, Reason(err));
        }
    }
    // Removed through the folder it was made in (see NewContent).
    ~NewFile() override {
        CloseQuietly(fd_);
        if (!committed_ && folderFd_ >= 0) ::unlinkat(folderFd_, newName_.c_str(), 0);
        CloseQuietly(folderFd_);
    }

    void Write(std::string_view data) override { WriteAll(fd_, data, path_); }
    void Close() override { CloseChecked(fd_, path_); }
    const std::string& Path() const override { return path_; }

    void Commit() override {
        if (fd_ < 0 || ::fsync(fd_) != 0) throw IoError("flushing", path_, Reason(fd_ < 0 ? EBADF : errno));
        Close();
        // Still the folder it was made in, and still in its place.
        int folder = tree_.Folder(folderPath_);
        if (folder < 0) throw FolderChangedError(folderPath_, Reason(errno));
        struct stat st{}, made{};
        if (::fstat(folder, &st) != 0 || ::fstat(folderFd_, &made) != 0 || st.st_dev != made.st_dev ||
            st.st_ino != made.st_ino)
            throw FolderChangedError(folderPath_);
        // A link or a file under the name is replaced, never followed; a
        // folder would take the file into it.
        if (::fstatat(folder, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            throw CreateError(target_, "a folder");
        if (::renameat(folder, newName_.c_str(), folder, name_.c_str()) != 0)
            throw CreateError(target_, Reason(errno));
        committed_ = true;
        tree_.Replaced(folderPath_);
    }

private:
    Tree& tree_;
    std::string folderPath_, name_, target_, newName_, path_;
    int fd_ = -1;
    int folderFd_ = -1;
    bool committed_ = false;
};

bool OthersMayWrite(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX); }

// The refusal of a folder that other users may write, for root.
EFCreateError OthersMayWriteRefusal(const std::string& path, const std::string& folder, const struct stat& st) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return RefusedCreate(path, "other users than root may write " + (folder.empty() ? std::string(".") : folder) +
                                   " (permissions " + mode + ", without the sticky bit) and put their files in place "
                                   "of root's there; choose a folder that they cannot write");
}

// A link in the folder `in` that nobody but root and the caller could have
// made or changed: in a folder only they may write, or, in a sticky folder,
// a link of theirs.
bool TrustedLink(const struct stat& in, const struct stat& link) {
    const uid_t me = ::geteuid();
    if ((in.st_uid == 0 || in.st_uid == me) && !(in.st_mode & (S_IWGRP | S_IWOTH))) return true;
    return (in.st_mode & S_ISVTX) && (link.st_uid == 0 || link.st_uid == me);
}

std::vector<std::string> PartsOf(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        if (slash > at) parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

// The output folder opened from the top of `path` one part at a time, made
// where missing, no link followed but trusted ones (see HoldOutputFolder).
int OpenOutputFolder(const std::string& path) {
    const bool root = ::geteuid() == 0;
    const bool absolute = !path.empty() && path[0] == '/';
    int current = ::open(absolute ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (current < 0) throw CreateError(path, Reason(errno));
    std::string spelled = absolute ? "/" : "";
    struct stat here{};
    auto fail = [&](const EFCreateError& e) {
        ::close(current);
        throw e;
    };
    if (::fstat(current, &here) != 0) fail(CreateError(path, Reason(errno)));
    if (root && OthersMayWrite(here)) fail(OthersMayWriteRefusal(path, spelled, here));
    std::vector<std::string> parts = PartsOf(path);
    std::reverse(parts.begin(), parts.end());  // the next part last
    int links = 0;
    while (!parts.empty()) {
        const std::string name = parts.back();
        parts.pop_back();
        if (name == ".") continue;
        struct stat st{};
        if (::fstatat(current, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || (::mkdirat(current, name.c_str(), root ? 0755 : 0777) != 0 && errno != EEXIST) ||
                ::fstatat(current, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                fail(CreateError(path, Reason(errno)));
        }
        if (S_ISLNK(st.st_mode)) {
            if (!TrustedLink(here, st))
                fail(RefusedCreate(path, "the link " + spelled + name +
                                             " on its way lies in a folder that other users may write, and is not followed"));
            std::string target(PATH_MAX, '\0');
            ssize_t n = ::readlinkat(current, name.c_str(), target.data(), target.size());
            if (n <= 0 || ++links > 40) fail(CreateError(path, Reason(n <= 0 ? errno : ELOOP)));
            target.resize(static_cast<std::size_t>(n));
            std::vector<std::string> more = PartsOf(target);
            parts.insert(parts.end(), more.rbegin(), more.rend());
            if (target[0] == '/') {
                ::close(current);
                current = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (current < 0 || ::fstat(current, &here) != 0) fail(CreateError(path, Reason(errno)));
                spelled = "/";
            }
            continue;
        }
        int next = ::openat(current, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) fail(CreateError(path, Reason(errno)));
        ::close(current);
        current = next;
        spelled += name + "/";
        if (::fstat(current, &here) != 0) fail(CreateError(path, Reason(errno)));
        if (root && OthersMayWrite(here)) fail(OthersMayWriteRefusal(path, spelled, here));
    }
    return current;
}

class Holding final : public TreeHold {
public:
    explicit Holding(std::unique_ptr<Tree> tree) : tree_(std::move(tree)) { Trees().push_back(tree_.get()); }
    ~Holding() override {
        auto& trees = Trees();
        trees.erase(std::find(trees.begin(), trees.end(), tree_.get()));
    }
    FileIdentity Folder() const override { return tree_->Identity(); }

private:
    std::unique_ptr<Tree> tree_;
};

}  // namespace

// A held tree keeps a descriptor open for each level of the folder it is
// in: the usual first limit of 1024 would end a tree's walk about a
// thousand folders down. Raised once to what the system allows.
void AllowAllOpenFiles() {
    static const bool raised = [] {
        struct rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return false;
        limit.rlim_cur = limit.rlim_max;
        return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
    }();
    static_cast<void>(raised);
}

std::unique_ptr<TreeHold> Hold(const std::string& folderPath, bool exclusive) {
    AllowAllOpenFiles();
    std::string root = folderPath;
    if (!root.empty() && root.back() != '/') root += '/';
    std::string dir = root;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // The held folder itself may be a link; nothing below it may.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    auto tree = std::make_unique<Tree>(root, fd, exclusive);
    // The locks belong to these open descriptors: a second hold, in another
    // process or in this one (a second start from the windows while a run
    // lets their events through), is refused alike.
    if (exclusive) tree->Lock(folderPath);
    return std::make_unique<Holding>(std::move(tree));
}

std::unique_ptr<TreeHold> HoldOutput(const std::string& folderPath) {
    AllowAllOpenFiles();
    std::string root = folderPath;
    if (!root.empty() && root.back() != '/') root += '/';
    std::string named = folderPath;
    while (named.size() > 1 && named.back() == '/') named.pop_back();
    int fd = OpenOutputFolder(named.empty() ? "." : named);
    return std::make_unique<Holding>(std::make_unique<Tree>(root, fd, false));
}

bool Covers(const std::string& path) { return TreeOf(path) != nullptr; }

std::vector<FolderEntry> ListFolder(const std::string& folderPath) {
    Tree& tree = *TreeOf(folderPath);
    int folder = tree.Folder(folderPath);
    if (folder < 0) return {};  // missing, not a folder, no access
    int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    return ReadOpenFolder(fd);
}

std::unique_ptr<ReadStream> OpenForReading(const std::string& path) {
    Place p = Locate(path);
    if (p.folder < 0) throw OpenError(path, Reason(errno));
    // O_NONBLOCK: a pipe or device under a form's name cannot stall the
    // open; it is refused below, and regular files ignore the flag.
    int fd = ::openat(p.folder, p.name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) throw OpenError(path, Reason(errno));
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw OpenError(path, "not a regular file");
    }
    if (static_cast<std::uint64_t>(st.st_size) > kLargestFormFile) {
        ::close(fd);
        throw RefusedOpen(path, LargerThanAnyForm());
    }
    if (p.tree->Exclusive()) {
        try {
            p.tree->HoldAgainstWriters(fd, st, path);
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    return std::make_unique<Reader>(path, fd, IdentityOf(st));
}

std::unique_ptr<ScratchFile> CreateScratchFile(const std::string& path) {
    Place p = Locate(path);
    if (p.folder < 0) throw CreateError(path, Reason(errno));
    // The one this hold made last under the name, when the name still
    // leads to it alone and nobody uses it: emptied, it is a file made anew
    // for everything its user can tell. Anything else under the name (a
    // file renamed over it, a second name) is dealt with as below.
    if (Tree::KeptScratch* kept = p.tree->Kept(path)) {
        struct stat st{};
        if (kept->inUse.use_count() == 1 && ::fstatat(p.folder, p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_dev == kept->device && st.st_ino == kept->inode && st.st_nlink == 1 &&
            ::ftruncate(kept->fd, 0) == 0 && ::lseek(kept->fd, 0, SEEK_SET) == 0) {
            int fd = ::fcntl(kept->fd, F_DUPFD_CLOEXEC, 0);
            if (fd >= 0) return std::make_unique<Scratch>(path, fd, kept->inUse);
        }
        p.tree->Forget(path);
    }
    // Made anew, owner-only, and exclusively: an existing file of the name
    // is removed only when it is a regular file (a link, pipe or folder is
    // refused untouched), and a name that someone makes again between the
    // removal and the creation makes the creation fail rather than open
    // their file.
    for (int attempt = 0; attempt < 16; ++attempt) {
        struct stat st{};
        if (::fstatat(p.folder, p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (!S_ISREG(st.st_mode)) throw CreateError(path, "not a regular file");
            if (::unlinkat(p.folder, p.name.c_str(), 0) != 0 && errno != ENOENT) throw CreateError(path, Reason(errno));
        }
        int fd = ::openat(p.folder, p.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            auto inUse = std::make_shared<int>(0);
            struct stat made{};
            int keptFd = ::fstat(fd, &made) == 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
            if (keptFd >= 0) p.tree->Keep(path, {keptFd, made.st_dev, made.st_ino, inUse});
            return std::make_unique<Scratch>(path, fd, std::move(inUse));
        }
        if (errno != EEXIST) throw CreateError(path, Reason(errno));
    }
    throw CreateError(path, Reason(EEXIST));
}

std::unique_ptr<Replacement> BeginReplacement(const std::string& target, const FileIdentity& asRead) {
    Tree& tree = *TreeOf(target);
    Split split;
    try {
        split = SplitPath(tree, target);
    } catch (const EFOpenError&) {
        throw CreateError(target, "not a file");
    }
    return std::make_unique<NewContent>(tree, std::move(split.folder), std::move(split.name), target, asRead);
}

void RemoveFile(const std::string& path) {
    if (Tree* tree = TreeOf(path)) tree->Forget(path);
    Place p = Locate(path);
    if (p.folder < 0) return;
    struct stat st{};
    if (::fstatat(p.folder, p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
        ::unlinkat(p.folder, p.name.c_str(), 0);
}

void FlushFolder(const std::string& folderPath) {
    TreeOf(folderPath)->FlushFolder(folderPath);
}

void MakeFolder(const std::string& folderPath) {
    std::string path = folderPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    Place p = Locate(path);
    if (p.folder < 0) throw CreateError(folderPath, Reason(errno));
    if (::mkdirat(p.folder, p.name.c_str(), ::geteuid() == 0 ? 0755 : 0777) != 0 && errno != EEXIST) throw CreateError(folderPath, Reason(errno));
    struct stat st{};
    if (::fstatat(p.folder, p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) throw CreateError(folderPath, Reason(errno));
    if (S_ISLNK(st.st_mode)) throw RefusedCreate(folderPath, "a link, which is not followed");
    if (!S_ISDIR(st.st_mode)) throw RefusedCreate(folderPath, "not a folder");
    if (::geteuid() == 0 && OthersMayWrite(st)) throw OthersMayWriteRefusal(folderPath, folderPath, st);
}

std::unique_ptr<Replacement> BeginNewFile(const std::string& path) {
    Tree& tree = *TreeOf(path);
    Split split;
    try {
        split = SplitPath(tree, path);
    } catch (const EFOpenError&) {
        throw CreateError(path, "not a file");
    }
    return std::make_unique<NewFile>(tree, std::move(split.folder), std::move(split.name), path);
}

bool RemoveOwnFile(const std::string& path) {
    Place p = Locate(path);
    if (p.folder < 0) return false;
    const uid_t me = ::geteuid();
    struct stat folder{}, st{};
    if (::fstat(p.folder, &folder) != 0 || folder.st_uid != me) return false;
    if (::fstatat(p.folder, p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != me || st.st_nlink != 1)
        return false;
    return ::unlinkat(p.folder, p.name.c_str(), 0) == 0;
}

// As platform::ProbeScratchFile and ProbeReplacement answer by path, here
// relative to the held folder.
void ProbeScratchFile(const std::string& path) {
    Place p = Locate(path);
    if (p.folder < 0) throw CreateError(path, Reason(errno));
    struct stat st{};
    if (::fstatat(p.folder, p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) throw CreateError(path, Reason(errno));
        if (::faccessat(p.folder, ".", W_OK | X_OK, 0) != 0) throw CreateError(path, Reason(errno));
        return;
    }
    if (S_ISLNK(st.st_mode)) throw CreateError(path, Reason(ELOOP));
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) throw CreateError(path, "not a regular file of its own");
    if (::faccessat(p.folder, p.name.c_str(), W_OK, 0) != 0) throw CreateError(path, Reason(errno));
}

bool CanListFolder(const std::string& folderPath) {
    int folder = TreeOf(folderPath)->Folder(folderPath);
    if (folder < 0) return false;
    int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// As the native probe (files_posix.cpp) tells it, through the folder's
// handle: a path past the system's length limit is no reason to refuse.
void ProbeReplacement(const std::string& target) {
    Place p = Locate(target);
    if (p.folder < 0) throw CreateError(target, Reason(errno));
    struct stat st{};
    if (::fstatat(p.folder, p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) throw CreateError(target, Reason(errno));
    if (!S_ISREG(st.st_mode)) throw CreateError(target, "not a regular file");
    if ((st.st_mode & S_IWUSR) == 0) throw CreateError(target, "read-only");
    if (st.st_nlink > 1) throw RefusedCreate(target, NamesRefusal(st.st_nlink));
    if (::faccessat(p.folder, ".", W_OK | X_OK, 0) != 0) throw CreateError(target, Reason(errno));
}

void SetFlushFault(std::function<std::string(const std::string&)> fault) { FlushFault() = std::move(fault); }

}  // namespace vsk::platform::held
