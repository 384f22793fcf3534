#include "platform/read_lease.h"

#include <fcntl.h>
#include <signal.h>

#include <cerrno>

namespace vsk::platform {

Lease TakeReadLease(int fd) {
#ifdef F_SETLEASE
    // A lease break is told by SIGIO, whose default ends the process: the
    // run asks instead (LeaseBroken), so the signal goes unheeded. A
    // handler someone set is left alone.
    static const bool quiet = [] {
        struct sigaction now{};
        if (::sigaction(SIGIO, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return false;
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        return ::sigaction(SIGIO, &ignore, nullptr) == 0;
    }();
    struct sigaction now{};
    if (::sigaction(SIGIO, nullptr, &now) != 0 || now.sa_handler == SIG_DFL) return Lease::Unavailable;
    static_cast<void>(quiet);
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) return Lease::Held;
    return errno == EAGAIN ? Lease::OpenForWriting : Lease::Unavailable;
#else
    static_cast<void>(fd);
    return Lease::Unavailable;
#endif
}

bool LeaseBroken(int fd) {
#ifdef F_GETLEASE
    // A break pending or done leaves the lease at what it is broken to.
    return ::fcntl(fd, F_GETLEASE) != F_RDLCK;
#else
    static_cast<void>(fd);
    return false;
#endif
}

}  // namespace vsk::platform
