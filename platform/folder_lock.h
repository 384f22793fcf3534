#pragma once
// The lock a run holds on each folder it works in, on POSIX: a flock on the
// folder's open descriptor, which goes with the process however it ends.
// Anyone who may open a folder may lock it, so a refusal names the holder
// where the system tells it.
#include <string>

namespace vsk::platform {

enum class FolderLock { Exclusive, Shared };

// Takes the lock on the open folder `fd` at once, or fails: false when
// another holds a lock that this one cannot go with (shared locks go
// together, an exclusive one with no other). True also where the file
// system keeps no locks: there nobody can be kept out.
bool TryLockFolder(int fd, FolderLock kind);

// Who holds a lock on the open folder `fd`, as the system's table of locks
// and of processes tell it: "process 1234 (vsktrans) of user root";
// "process 1234" where the process hides its name and user; empty where
// the system keeps no such table or lists no holder.
std::string FolderLockHolder(int fd);

}  // namespace vsk::platform
