/*
 * Takes flock locks on open folders without waiting, and looks up in /proc who holds one. The
 * table of locks is searched by inode and device for a pid; that process's status file then gives
 * its name and user id, and the password database the user's name. What cannot be found is left
 * out of the text.
 */
#include "platform/folder_lock.h"

#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace vsk::platform {
namespace {

// A line of /proc/<pid>/status, "Name:\tvsktrans" gives "vsktrans".
std::string StatusField(const std::string& pid, const std::string& field) {
    std::ifstream status("/proc/" + pid + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) {
            // Only the first word counts: "Uid:\t1000\t1001\t1001\t1001" gives "1000", the real
            // user id.
            std::istringstream rest(line.substr(field.size() + 1));
            std::string value;
            rest >> value;
            return value;
        }
    return {};
}

std::string Describe(const std::string& pid) {
    std::string text = "process " + pid;
    const std::string name = StatusField(pid, "Name");
    const std::string uid = StatusField(pid, "Uid");
    if (!name.empty()) text += " (" + name + ")";
    if (!uid.empty()) {
        // An id without an entry in the password database is shown as its number.
        const passwd* user = ::getpwuid(static_cast<uid_t>(std::stoul(uid)));
        text += " of user " + (user ? std::string(user->pw_name) : uid);
    }
    return text;
}

}  // namespace

bool TryLockFolder(int fd, FolderLock kind) {
    for (;;) {
        if (::flock(fd, (kind == FolderLock::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return true;
        // A file system without locks stops nobody.
        if (errno != EINTR) return errno != EWOULDBLOCK;
    }
}

std::string FolderLockHolder(int fd) {
    struct stat st{};
    if (::fstat(fd, &st) != 0) return {};
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF": the device in hex.
    std::ifstream locks("/proc/locks");
    std::string sameInode;
    for (std::string line; std::getline(locks, line);) {
        std::istringstream in(line);
        std::string id, type, mode, access, pid, where;
        in >> id >> type;
        if (type == "->") in >> type;  // a waiter's line
        in >> mode >> access >> pid >> where;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        // "fd:01:5678" gives major 253, minor 1 and inode 5678, the inode being decimal.
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3 || inode != st.st_ino) continue;
        if (pid.empty() || pid[0] == '-' || pid == "0") continue;
        if (major == ::major(st.st_dev) && minor == ::minor(st.st_dev)) return Describe(pid);
        // Some file systems list another device than stat gives.
        if (sameInode.empty()) sameInode = pid;
    }
    // Reached when no line matched the device as well: the first holder listed with the same inode
    // number is named instead.
    return sameInode.empty() ? std::string() : Describe(sameInode);
}

}  // namespace vsk::platform
