#include "platform/same_file.h"

#include "platform/windows_text.h"

#include <windows.h>

namespace vsk::platform {
namespace {

struct FileId {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
};

// Opened for no access and shared in every way, so that a file another
// program holds (or a folder) can still be asked; links are followed.
bool IdOf(const std::string& path, FileId& id) {
    HANDLE h = ::CreateFileW(WidePath(path.empty() ? "." : path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(h, &info);
    ::CloseHandle(h);
    if (!known) return false;
    id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    FileId ia, ib;
    if (!IdOf(a, ia) || !IdOf(b, ib)) return false;
    return ia.volume == ib.volume && ia.high == ib.high && ia.low == ib.low;
}

FileIdentity IdentityOf(const std::string& path) {
    FileId id;
    FileIdentity identity;
    if (!IdOf(path, id)) return identity;
    identity.known = true;
    identity.device = id.volume;
    identity.file = (static_cast<std::uint64_t>(id.high) << 32) | id.low;
    return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.device == b.device && a.file == b.file;
}

}  // namespace vsk::platform
