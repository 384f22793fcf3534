// The Windows side of the file services. Paths arrive as UTF-8 and go to the
// wide Win32 calls, so that folder and file names beyond the ANSI code page
// work; files are opened with no sharing, so that no other program reads or
// writes a form while we hold it, and a form another program holds stops us.

#include "platform/errors.h"
#include "platform/file_errors.h"
#include "platform/files.h"
#include "platform/windows_text.h"

// After our headers: <windows.h> makes DeleteFile a macro.
#include <windows.h>
#include <aclapi.h>

namespace vsk::platform {
namespace {

std::string LastReason() { return Reason(::GetLastError()); }

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

void CloseQuietly(std::intptr_t& handle) {
    if (handle != -1) ::CloseHandle(AsHandle(handle));
    handle = -1;
}

// Junctions, symbolic links and their kin stand for another name: those are
// links. Other reparse points (deduplicated or cloud files) are ordinary
// files to their readers. Wine gives no tag for a linked folder: unknown
// tags count as links.
bool IsLinkTag(DWORD tag) { return tag == 0 || IsReparseTagNameSurrogate(tag); }

struct HandleFacts {
    bool regular = false;  // a file on a disk, not a folder, not a device
    bool reparse = false;
    DWORD reparseTag = 0;
    DWORD links = 1;       // names of the file
    DWORD attributes = 0;
};

HandleFacts FactsOf(HANDLE handle) {
    HandleFacts facts;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info)) return facts;
    facts.attributes = info.dwFileAttributes;
    facts.links = info.nNumberOfLinks;
    facts.regular = !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
    facts.reparse = info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
    if (facts.reparse) {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) facts.reparseTag = tag.ReparseTag;
    }
    return facts;
}

// Opens a file with no sharing. With Links::Refuse a link at the path is
// opened itself, so that it can be refused, never followed.
HANDLE OpenUnshared(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags, Links links) {
    if (links == Links::Refuse) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    return ::CreateFileW(path.c_str(), access, 0 /* no sharing */, nullptr, disposition, flags, nullptr);
}

std::string WithoutTrailingSeparators(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && IsPathSeparator(p.back()) && p[p.size() - 2] != ':') p.pop_back();
    return p;
}

// Keeps the read-only attribute's meaning where Wine, running as root, would
// let a write through.
bool IsReadOnly(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// The new file gets the form's access rights: explicit entries are copied,
// inherited ones come from the same folder anyway, and a form that inherits
// nothing stays so.
DWORD CopyAccessRights(const std::wstring& from, HANDLE to) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD err = ::GetNamedSecurityInfoW(from.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                        &dacl, nullptr, &descriptor);
    if (err != ERROR_SUCCESS) return err;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED)
                                                                 ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                 : UNPROTECTED_DACL_SECURITY_INFORMATION);
    err = ::SetSecurityInfo(to, SE_FILE_OBJECT, what, nullptr, nullptr, dacl, nullptr);
    ::LocalFree(descriptor);
    return err;
}

}  // namespace

bool FileExists(const std::string& path) {
    // Asks for no data, so a file that another program holds is still seen;
    // a link is followed to what it names.
    HANDLE handle = ::CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    bool regular = FactsOf(handle).regular;
    ::CloseHandle(handle);
    return regular;
}

std::vector<FolderEntry> ListFolder(const std::string& folderPath, Links links) {
    std::vector<FolderEntry> entries;
    if (links == Links::Refuse && !folderPath.empty()) {
        DWORD attributes = ::GetFileAttributesW(WidePath(WithoutTrailingSeparators(folderPath)).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return entries;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            WIN32_FIND_DATAW self{};
            HANDLE h = ::FindFirstFileExW(WidePath(WithoutTrailingSeparators(folderPath)).c_str(), FindExInfoBasic,
                                          &self, FindExSearchNameMatch, nullptr, 0);
            DWORD tag = h != INVALID_HANDLE_VALUE ? self.dwReserved0 : 0;
            if (h != INVALID_HANDLE_VALUE) ::FindClose(h);
            if (IsLinkTag(tag)) return entries;
        }
    }
    std::string pattern = folderPath;
    if (!pattern.empty() && !IsPathSeparator(pattern.back())) pattern += kPathSeparator;
    pattern += '*';
    WIN32_FIND_DATAW data{};
    HANDLE find = ::FindFirstFileExW(WidePath(pattern).c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return entries;  // nothing there, or no access
    do {
        const std::wstring_view name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const DWORD a = data.dwFileAttributes;
        FolderEntry entry;
        entry.name = Narrow(name);
        entry.link = (a & FILE_ATTRIBUTE_REPARSE_POINT) && IsLinkTag(data.dwReserved0);
        entry.directory = (a & FILE_ATTRIBUTE_DIRECTORY) && !entry.link;
        entry.hidden = a & FILE_ATTRIBUTE_HIDDEN;
        entry.system = a & (FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE);
        entries.push_back(std::move(entry));
    } while (::FindNextFileW(find, &data));  // the end, or the first entry it cannot give
    ::FindClose(find);
    return entries;
}

InputFile::InputFile(const std::string& path, Links links) : path_(path) {
    const std::wstring wide = WidePath(path);
    HANDLE handle = OpenUnshared(wide, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, links);
    if (handle == INVALID_HANDLE_VALUE) throw OpenError(path, LastReason());
    handle_ = FromHandle(handle);
    HandleFacts facts = FactsOf(handle);
    if (!facts.regular) {
        CloseQuietly(handle_);
        throw OpenError(path, "not a regular file");
    }
    // A form's open (a dry run's): a size no form has is refused unread.
    LARGE_INTEGER size{};
    const bool sized = links == Links::Refuse && ::GetFileSizeEx(handle, &size);
    if (sized && static_cast<std::uint64_t>(size.QuadPart) > kLargestFormFile) {
        CloseQuietly(handle_);
        throw RefusedOpen(path, LargerThanAnyForm());
    }
    if (sized) EndAtSizeAsOpened(*this, static_cast<std::uint64_t>(size.QuadPart));
    if (links == Links::Refuse && facts.reparse) {
        CloseQuietly(handle_);
        if (IsLinkTag(facts.reparseTag)) throw OpenError(path, "a link");
        // A file kept by a file system filter: opened through the filter.
        handle = OpenUnshared(wide, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, Links::Follow);
        if (handle == INVALID_HANDLE_VALUE) throw OpenError(path, LastReason());
        handle_ = FromHandle(handle);
    }
}

InputFile::~InputFile() { CloseQuietly(handle_); }

std::uint64_t InputFile::SizeNow() const {
    LARGE_INTEGER size{};
    if (handle_ == -1 || !::GetFileSizeEx(AsHandle(handle_), &size)) throw IoError("reading", path_, LastReason());
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t InputFile::ReadSome(char* buffer, std::size_t size) {
    if (handle_ == -1) throw IoError("reading", path_, Reason(ERROR_INVALID_HANDLE));
    DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!::ReadFile(AsHandle(handle_), buffer, want, &got, nullptr)) throw IoError("reading", path_, LastReason());
    return got;
}

void InputFile::Close() {
    if (handle_ == -1) return;
    HANDLE handle = AsHandle(handle_);
    handle_ = -1;
    if (!::CloseHandle(handle)) throw IoError("closing", path_, LastReason());
}

OutputFile::OutputFile(const std::string& path, Links links) : path_(path) {
    const std::wstring wide = WidePath(path);
    if (links == Links::Follow) {
        HANDLE handle = OpenUnshared(wide, GENERIC_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, links);
        if (handle == INVALID_HANDLE_VALUE) throw CreateError(path, LastReason());
        handle_ = FromHandle(handle);
        return;
    }
    // Made anew rather than emptied in place: an existing file is removed
    // only when it is a regular file, so a link, junction or folder of that
    // name is refused untouched, and the exclusive creation never writes into
    // a second name of another file. A file another program holds cannot be
    // removed, and refuses us too.
    WIN32_FILE_ATTRIBUTE_DATA facts{};  // of the name itself, a link not followed
    if (::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &facts)) {
        if (facts.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT))
            throw CreateError(path, "not a regular file");
        if (!::DeleteFileW(wide.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
            throw CreateError(path, LastReason());
    }
    HANDLE handle = OpenUnshared(wide, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, links);
    if (handle == INVALID_HANDLE_VALUE) throw CreateError(path, LastReason());
    handle_ = FromHandle(handle);
}

std::unique_ptr<InputFile> ScratchOutputFile::ReadBack() {
    if (handle_ == -1) throw OpenError(path_, Reason(ERROR_INVALID_HANDLE));
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(AsHandle(handle_), start, nullptr, FILE_BEGIN)) throw OpenError(path_, LastReason());
    std::intptr_t handle = handle_;
    handle_ = -1;
    return std::make_unique<InputFile>(path_, handle);
}

OutputFile::~OutputFile() { CloseQuietly(handle_); }

void OutputFile::Write(std::string_view data) {
    if (handle_ == -1) throw IoError("writing", path_, Reason(ERROR_INVALID_HANDLE));
    while (!data.empty()) {
        DWORD chunk = data.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(data.size());
        DWORD written = 0;
        if (!::WriteFile(AsHandle(handle_), data.data(), chunk, &written, nullptr))
            throw IoError("writing", path_, LastReason());
        data.remove_prefix(written);
    }
}

void OutputFile::Sync() {
    if (handle_ == -1) throw IoError("flushing", path_, Reason(ERROR_INVALID_HANDLE));
    if (!::FlushFileBuffers(AsHandle(handle_))) throw IoError("flushing", path_, LastReason());
}

void OutputFile::Close() {
    if (handle_ == -1) return;
    HANDLE handle = AsHandle(handle_);
    handle_ = -1;
    if (!::CloseHandle(handle)) throw IoError("closing", path_, LastReason());
}

ReplacementFile::ReplacementFile(const std::string& target, IfMissing ifMissing) : target_(target) {
    const std::wstring wideTarget = WidePath(target);
    WIN32_FILE_ATTRIBUTE_DATA facts{};  // of the name itself, a link not followed
    bool exists = ::GetFileAttributesExW(wideTarget.c_str(), GetFileExInfoStandard, &facts);
    if (!exists && (::GetLastError() != ERROR_FILE_NOT_FOUND || ifMissing == IfMissing::Refuse))
        throw CreateError(target, LastReason());
    // A new file gets what a plainly created file would get.
    const DWORD attributes = exists ? facts.dwFileAttributes : FILE_ATTRIBUTE_NORMAL;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) throw CreateError(target, "not a regular file");
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        WIN32_FIND_DATAW self{};
        HANDLE h = ::FindFirstFileExW(wideTarget.c_str(), FindExInfoBasic, &self, FindExSearchNameMatch, nullptr, 0);
        DWORD tag = h != INVALID_HANDLE_VALUE ? self.dwReserved0 : 0;
        if (h != INVALID_HANDLE_VALUE) ::FindClose(h);
        if (IsLinkTag(tag)) throw CreateError(target, "a link");
    }
    // Windows itself would refuse to rename over it; Wine running as root
    // would not, and the attribute means "do not change" all the same.
    if (IsReadOnly(attributes)) throw CreateError(target, "read-only");

    std::string::size_type slash = target.find_last_of("\\/:");
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 16; ++attempt) {
        path_ = folder + NewReplacementName(name);
        // CREATE_NEW fails on any existing name, a link included.
        HANDLE handle = ::CreateFileW(WidePath(path_).c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            DWORD err = ::GetLastError();
            if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) continue;
            throw CreateError(target, Reason(err));
        }
        handle_ = FromHandle(handle);
        // The form's hidden, system and not-indexed attributes stay; the
        // archive attribute is set, as the content changes.
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED)) |
                               FILE_ATTRIBUTE_ARCHIVE;
        ::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic);
        if (DWORD err = exists ? CopyAccessRights(wideTarget, handle) : ERROR_SUCCESS; err != ERROR_SUCCESS) {
            CloseQuietly(handle_);
            ::DeleteFileW(WidePath(path_).c_str());
            throw CreateError(target, Reason(err));
        }
        return;
    }
    throw CreateError(target, Reason(ERROR_FILE_EXISTS));
}

ReplacementFile::~ReplacementFile() {
    if (!committed_) {
        CloseQuietly(handle_);
        ::DeleteFileW(WidePath(path_).c_str());
    }
}

void ReplacementFile::Commit() {
    Sync();
    Close();
    const std::wstring wideTarget = WidePath(target_);
    // Made read-only meanwhile: refused as at the start.
    if (IsReadOnly(::GetFileAttributesW(wideTarget.c_str()))) throw CreateError(target_, "read-only");
    // One rename that replaces the name's file: the form is either old or new.
    if (!::MoveFileExW(WidePath(path_).c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DWORD err = ::GetLastError();
        // Another program holds the form, or it may not be written: it
        // cannot be written, as when it is read-only.
        if (err == ERROR_SHARING_VIOLATION || err == ERROR_ACCESS_DENIED || err == ERROR_LOCK_VIOLATION)
            throw CreateError(target_, Reason(err));
        throw IoError("replacing", target_, Reason(err));
    }
    committed_ = true;
}

void DeleteFileIfExists(const std::string& path) { ::DeleteFileW(WidePath(path).c_str()); }

}  // namespace vsk::platform

namespace vsk::platform {
namespace {

// What can be told of a name without creating anything; the folder's
// access rights are left to the real attempt.
void ProbeName(const std::string& path, bool mayBeMissing) {
    const std::wstring wide = WidePath(path);
    WIN32_FILE_ATTRIBUTE_DATA facts{};  // of the name itself, a link not followed
    if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &facts)) {
        DWORD err = ::GetLastError();
        if (err != ERROR_FILE_NOT_FOUND || !mayBeMissing) throw CreateError(path, Reason(err));
        return;  // a missing folder answers ERROR_PATH_NOT_FOUND above
    }
    const DWORD attributes = facts.dwFileAttributes;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT))
        throw CreateError(path, "not a regular file");
    if (IsReadOnly(attributes)) throw CreateError(path, "read-only");
}

}  // namespace

void ProbeScratchFile(const std::string& path) { ProbeName(path, true); }

void ProbeReplacement(const std::string& target) { ProbeName(target, false); }

}  // namespace vsk::platform
