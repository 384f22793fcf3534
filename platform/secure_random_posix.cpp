/*
 * Fills a string with random bytes from getrandom, and from /dev/urandom for whatever remains when
 * that call is missing or not permitted. Both loops count the bytes got so far, since a call may
 * give fewer than asked; a call interrupted by a signal is repeated, and other failures end in an
 * EInOutError.
 */
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/errors.h"
#include "platform/secure_random.h"

namespace vsk::platform {
namespace {

[[noreturn]] void NoRandom(const char* where, int error) {
    EInOutError e(std::string("No random bytes from the system (") + where + ")");
    e.reason = std::strerror(error);
    throw e;
}

// Older kernels and some containers lack getrandom: the device gives the
// same bytes.
void FromDevice(char* out, std::size_t size) {
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) NoRandom("/dev/urandom", errno);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, out + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Taken before close, which may overwrite errno; an end of file sets no errno, so EIO
            // stands for it.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            NoRandom("/dev/urandom", error);
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

}  // namespace

std::string SecureRandomBytes(std::size_t size) {
    std::string out(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::getrandom(out.data() + got, size - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (errno == ENOSYS || errno == EPERM) {
                // Bytes already got are kept: with 10 of 32 in place, the device fills the last
                // 22.
                FromDevice(out.data() + got, size - got);
                return out;
            }
            NoRandom("getrandom", errno);
        }
        got += static_cast<std::size_t>(n);
    }
    return out;
}

}  // namespace vsk::platform
