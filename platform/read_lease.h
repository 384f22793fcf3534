#pragma once
// A Linux read lease on a form while a run translates it: the run learns of
// any program that opens the form for writing (a shared memory map included)
// or truncates it meanwhile, and lets it go at once. The identity check (same file, size and time) cannot see
// an edit whose writer puts size and time back; the lease can. POSIX only;
// where the system has no leases, or refuses one (the form is neither the
// run's user's own nor is the run privileged), nothing is held.

namespace vsk::platform {

enum class Lease {
    Held,
    // Another program has the form open for writing now: it may change it
    // at any moment, and no lease can be had.
    OpenForWriting,
    Unavailable,
};

// On a descriptor open for reading only.
Lease TakeReadLease(int fd);

// Whether a writer has come for the leased form since TakeReadLease.
bool LeaseBroken(int fd);

void ReleaseLease(int fd);

}  // namespace vsk::platform
