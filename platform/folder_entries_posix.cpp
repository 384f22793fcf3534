/*
 * Turns an open folder descriptor into a list of entries, each marked as folder, link or system
 * entry without following links.
 */
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/folder_entries.h"

namespace vsk::platform {

std::vector<FolderEntry> ReadOpenFolder(int fd) {
    std::vector<FolderEntry> entries;
    // On success the stream owns fd and closedir closes it with the stream; after a failure fd is
    // still ours to close.
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return entries;
    }
    for (;;) {
        errno = 0;
        dirent* e = ::readdir(d);
        if (!e) break;  // the end, or the first entry it cannot give
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        FolderEntry entry;
        entry.name = name;
        entry.hidden = name[0] == '.';
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st{};
            if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
            // Sockets and devices become DT_FIFO too: below it only matters that the type is none
            // of the other three.
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_FIFO;
        }
        entry.directory = type == DT_DIR;
        entry.link = type == DT_LNK;
        entry.system = type != DT_REG && type != DT_DIR && type != DT_LNK;
        entries.push_back(std::move(entry));
    }
    ::closedir(d);
    return entries;
}

}  // namespace vsk::platform
