#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::platform {
namespace {

EInOutError IoError(const std::string& what, const std::string& path, int err) {
    EInOutError e("I/O error: " + what + " " + path + ": " + std::strerror(err));
    e.file = path;
    return e;
}

EFOpenError OpenError(const std::string& path) {
    EFOpenError e("Cannot open file " + path);
    e.file = path;
    return e;
}

EFCreateError CreateError(const std::string& path) {
    EFCreateError e("Cannot create file " + path);
    e.file = path;
    return e;
}

std::string UniqueSuffix() {
    static std::mt19937_64 rng{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (int i = 0; i < 10; ++i) s += digits[rng() % 36];
    return s;
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReadWholeFile(const std::string& path) {
    InputFile in(path);
    std::string data;
    char buffer[1 << 16];
    for (;;) {
        std::size_t n = in.Read(buffer, sizeof buffer);
        if (n == 0) break;
        data.append(buffer, n);
    }
    return data;
}

InputFile::InputFile(const std::string& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw OpenError(path);
    struct stat st{};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw OpenError(path);
    }
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
    for (;;) {
        ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) throw IoError("reading", path_, errno);
    }
}

OutputFile::OutputFile(const std::string& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) throw CreateError(path);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

void OutputFile::Write(std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IoError("writing", path_, errno);
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

void OutputFile::Sync() {
    if (::fsync(fd_) != 0) throw IoError("flushing", path_, errno);
}

void OutputFile::Close() {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw IoError("closing", path_, errno);
}

ReplacementFile::ReplacementFile(const std::string& target) : target_(target) {
    // Created exclusively: never through a link, never over someone else's file.
    for (int attempt = 0; attempt < 16; ++attempt) {
        path_ = target + ".vsknew-" + UniqueSuffix();
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) return;
        if (errno != EEXIST) break;
    }
    throw CreateError(target);
}

ReplacementFile::~ReplacementFile() {
    if (!committed_) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        ::unlink(path_.c_str());
    }
}

void ReplacementFile::Commit() {
    Sync();
    Close();
    if (::rename(path_.c_str(), target_.c_str()) != 0) throw IoError("replacing", target_, errno);
    committed_ = true;
}

void DeleteFileIfExists(const std::string& path) {
    ::unlink(path.c_str());
}

}  // namespace vsk::platform
