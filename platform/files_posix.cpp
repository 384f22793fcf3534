#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/file_errors.h"
#include "platform/files.h"
#include "platform/folder_entries.h"

namespace vsk::platform {
namespace {

std::string Reason(int err) { return std::strerror(err); }

void CloseQuietly(std::intptr_t& handle) {
    if (handle >= 0) ::close(static_cast<int>(handle));
    handle = -1;
}

std::string WithoutTrailingSeparators(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

constexpr const char* kAccessList = "system.posix_acl_access";

// The access list of the file at `from`, if it has one, onto `to`; false
// with errno when it cannot be read or set.
bool CopyAccessList(const std::string& from, int to) {
    char value[4096];
    ssize_t n = ::lgetxattr(from.c_str(), kAccessList, value, sizeof value);
    if (n < 0) return errno == ENODATA || errno == ENOTSUP;
    return ::fsetxattr(to, kAccessList, value, static_cast<std::size_t>(n), 0) == 0;
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<FolderEntry> ListFolder(const std::string& folderPath, Links links) {
    std::string dir = folderPath.empty() ? "." : WithoutTrailingSeparators(folderPath);
    // A trailing "/" would make the kernel follow a link at the last part.
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    int fd = ::open(dir.c_str(), flags);
    if (fd < 0) return {};
    return ReadOpenFolder(fd);
}

InputFile::InputFile(const std::string& path, Links links) : path_(path) {
    // O_NONBLOCK: a pipe or device under a form's name cannot stall the
    // open; it is refused below, and regular files ignore the flag.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) throw OpenError(path, Reason(errno));
    handle_ = fd;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        CloseQuietly(handle_);
        throw OpenError(path, "not a regular file");
    }
    // A form's open (a dry run's): a size no form has is refused unread,
    // and so is a form that grows past the size it had.
    if (links == Links::Refuse) {
        if (static_cast<std::uint64_t>(st.st_size) > kLargestFormFile) {
            CloseQuietly(handle_);
            throw RefusedOpen(path, LargerThanAnyForm());
        }
        EndAtSizeAsOpened(*this, static_cast<std::uint64_t>(st.st_size));
    }
}

std::uint64_t InputFile::SizeNow() const {
    struct stat st{};
    if (handle_ < 0 || ::fstat(static_cast<int>(handle_), &st) != 0)
        throw IoError("reading", path_, Reason(handle_ < 0 ? EBADF : errno));
    return static_cast<std::uint64_t>(st.st_size);
}

InputFile::~InputFile() { CloseQuietly(handle_); }

std::size_t InputFile::ReadSome(char* buffer, std::size_t size) {
    if (handle_ < 0) throw IoError("reading", path_, Reason(EBADF));
    for (;;) {
        ssize_t n = ::read(static_cast<int>(handle_), buffer, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) throw IoError("reading", path_, Reason(errno));
    }
}

void InputFile::Close() {
    if (handle_ < 0) return;
    int fd = static_cast<int>(handle_);
    handle_ = -1;
    if (::close(fd) != 0) throw IoError("closing", path_, Reason(errno));
}

OutputFile::OutputFile(const std::string& path, Links links) : path_(path) {
    if (links == Links::Follow) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) throw CreateError(path, Reason(errno));
        handle_ = fd;
        return;
    }
    // Made anew rather than emptied in place: an existing file is removed
    // only when it is a regular file, so a link, pipe or folder of that name
    // is refused untouched, and the exclusive creation never goes through a
    // link that appeared meanwhile nor writes into a second name of another
    // file. (Emptying in place would also make some file systems write the
    // old data out first.)
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) throw CreateError(path, "not a regular file");
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw CreateError(path, Reason(errno));
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw CreateError(path, Reason(errno));
    handle_ = fd;
}

std::unique_ptr<InputFile> ScratchOutputFile::ReadBack() {
    if (handle_ < 0) throw OpenError(path_, Reason(EBADF));
    if (::lseek(static_cast<int>(handle_), 0, SEEK_SET) != 0) throw OpenError(path_, Reason(errno));
    std::intptr_t handle = handle_;
    handle_ = -1;
    return std::make_unique<InputFile>(path_, handle);
}

OutputFile::~OutputFile() { CloseQuietly(handle_); }

void OutputFile::Write(std::string_view data) {
    if (handle_ < 0) throw IoError("writing", path_, Reason(EBADF));
    while (!data.empty()) {
        ssize_t n = ::write(static_cast<int>(handle_), data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IoError("writing", path_, Reason(errno));
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

void OutputFile::Sync() {
    if (handle_ < 0 || ::fsync(static_cast<int>(handle_)) != 0)
        throw IoError("flushing", path_, Reason(handle_ < 0 ? EBADF : errno));
}

void OutputFile::Close() {
    if (handle_ < 0) return;
    int fd = static_cast<int>(handle_);
    handle_ = -1;
    if (::close(fd) != 0) throw IoError("closing", path_, Reason(errno));
}

ReplacementFile::ReplacementFile(const std::string& target, IfMissing ifMissing) : target_(target) {
    struct stat st{};
    const bool existing = ::lstat(target.c_str(), &st) == 0;
    if (!existing) {
        if (errno != ENOENT || ifMissing == IfMissing::Refuse) throw CreateError(target, Reason(errno));
        // A new file gets the permissions a plainly created file would get.
        mode_t mask = ::umask(0);
        ::umask(mask);
        st.st_mode = S_IFREG | (0666 & ~mask);
        st.st_uid = ::geteuid();
        st.st_gid = ::getegid();
    }
    if (!S_ISREG(st.st_mode)) throw CreateError(target, "not a regular file");
    // Read-only means no write permission for the owner, whatever the
    // process could do: root, or anyone who may write the folder, could
    // rename over it, but the owner marked it as not to be changed.
    if ((st.st_mode & S_IWUSR) == 0) throw CreateError(target, "read-only");

    std::string::size_type slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 16; ++attempt) {
        path_ = folder + NewReplacementName(name);
        int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            handle_ = fd;
            // The form keeps its owner where we may give it, and its permissions.
            if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
                // Not ours to give: the new file stays ours, as a copy would.
            }
            // An existing target keeps its own access list, if any, never
            // the one a default list of the folder hands to new files (with
            // its mask widened by the mode set next).
            if (existing && ::fremovexattr(fd, kAccessList) != 0 && errno != ENODATA && errno != ENOTSUP) {
                int err = errno;
                CloseQuietly(handle_);
                ::unlink(path_.c_str());
                throw CreateError(target, Reason(err));
            }
            if (::fchmod(fd, st.st_mode & 07777) != 0 || (existing && !CopyAccessList(target, fd))) {
                int err = errno;
                CloseQuietly(handle_);
                ::unlink(path_.c_str());
                throw CreateError(target, Reason(err));
            }
            return;
        }
        if (errno != EEXIST) throw CreateError(target, Reason(errno));
    }
    throw CreateError(target, Reason(EEXIST));
}

ReplacementFile::~ReplacementFile() {
    if (!committed_) {
        CloseQuietly(handle_);
        ::unlink(path_.c_str());
    }
}

void ReplacementFile::Commit() {
    Sync();
    Close();
    if (::rename(path_.c_str(), target_.c_str()) != 0) throw IoError("replacing", target_, Reason(errno));
    committed_ = true;
}

void DeleteFileIfExists(const std::string& path) { ::unlink(path.c_str()); }

namespace {

// Whether we may create and remove entries in the folder of `path`.
int FolderWritable(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

}  // namespace

void ProbeScratchFile(const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) throw CreateError(path, Reason(errno));
        if (int err = FolderWritable(path)) throw CreateError(path, Reason(err));
        return;
    }
    if (S_ISLNK(st.st_mode)) throw CreateError(path, Reason(ELOOP));
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) throw CreateError(path, "not a regular file of its own");
    if (::access(path.c_str(), W_OK) != 0) throw CreateError(path, Reason(errno));
}

void ProbeReplacement(const std::string& target) {
    struct stat st{};
    if (::lstat(target.c_str(), &st) != 0) throw CreateError(target, Reason(errno));
    if (!S_ISREG(st.st_mode)) throw CreateError(target, "not a regular file");
    if ((st.st_mode & S_IWUSR) == 0) throw CreateError(target, "read-only");
    if (st.st_nlink > 1)
        throw RefusedCreate(target, "it has " + std::to_string(st.st_nlink) +
                                        " names (hard links), and its new content under one name would part it from "
                                        "the others");
    if (int err = FolderWritable(target)) throw CreateError(target, Reason(err));
}

}  // namespace vsk::platform
