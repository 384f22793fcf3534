#include "platform/read_lease.h"

#include <fcntl.h>
#include <signal.h>

#include <cerrno>

namespace vsk::platform {
namespace {

#ifdef F_SETLEASE
// A writer that comes for a leased form is let go at once: the lease is
// given up here, and the run, asking LeaseBroken() before it puts its new
// content in place, finds it gone and leaves the form to the writer. (Held
// back until the form is done, a writer in the run's own process, or one
// that the run waits for, would wait out the system's lease break time.)
extern "C" void OnLeaseBreak(int, siginfo_t* info, void*) {
    if (info && info->si_fd >= 0) ::fcntl(info->si_fd, F_SETLEASE, F_UNLCK);
}

// The break is told by SIGIO, whose default ends the process. A handler
// someone else set is left alone: then no lease is taken.
bool BreaksHeard() {
    static const bool heard = [] {
        struct sigaction now{};
        if (::sigaction(SIGIO, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return false;
        struct sigaction action{};
        action.sa_sigaction = OnLeaseBreak;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGIO, &action, nullptr) == 0;
    }();
    return heard;
}
#endif

}  // namespace

Lease TakeReadLease(int fd) {
#ifdef F_SETLEASE
    if (!BreaksHeard()) return Lease::Unavailable;
    // SIGIO named explicitly, so that the handler learns which descriptor.
    if (::fcntl(fd, F_SETSIG, SIGIO) != 0) return Lease::Unavailable;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) return Lease::Held;
    return errno == EAGAIN ? Lease::OpenForWriting : Lease::Unavailable;
#else
    static_cast<void>(fd);
    return Lease::Unavailable;
#endif
}

bool LeaseBroken(int fd) {
#ifdef F_GETLEASE
    // A break pending, or given up to, leaves the lease at F_UNLCK.
    return ::fcntl(fd, F_GETLEASE) != F_RDLCK;
#else
    static_cast<void>(fd);
    return false;
#endif
}

void ReleaseLease(int fd) {
#ifdef F_SETLEASE
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
#else
    static_cast<void>(fd);
#endif
}

}  // namespace vsk::platform
