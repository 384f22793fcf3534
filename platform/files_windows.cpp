// The Windows side of the file services. Paths arrive as UTF-8 and go to the
// wide Win32 calls, so names beyond ASCII survive; files are opened with no
// sharing, so that no other program reads or writes a form while we hold it.
#include <fcntl.h>
#include <io.h>
#include <random>
#include <windows.h>

#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::platform {
namespace {

std::wstring Widen(const std::string& text, UINT codePage, DWORD flags) {
    if (text.empty()) return {};
    int n = ::MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string text(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
    return text;
}

// UTF-8 as the rest of the program speaks it; bytes that are no UTF-8 are
// taken in the ANSI code page, as a path typed on an old system would be.
std::wstring WidePath(const std::string& path) {
    std::wstring wide = Widen(path, CP_UTF8, MB_ERR_INVALID_CHARS);
    if (wide.empty() && !path.empty()) wide = Widen(path, CP_ACP, 0);
    // Past MAX_PATH only the "\\?\" form of a full path reaches the file.
    if (wide.size() >= MAX_PATH - 12 && wide.rfind(L"\\\\?\\", 0) != 0) {
        DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
        if (n > 0) {
            std::wstring full(n, L'\0');
            n = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
            full.resize(n);
            if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
            return L"\\\\?\\" + full;
        }
    }
    return wide;
}

std::string SystemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n > 0 && buffer ? std::wstring(buffer, n) : std::wstring();
    if (buffer) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                             text.back() == L'.'))
        text.pop_back();
    if (text.empty()) return "system error " + std::to_string(code);
    return Narrow(text);
}

EInOutError IoError(const std::string& what, const std::string& path, DWORD err) {
    EInOutError e("I/O error: " + what + " " + path + ": " + SystemMessage(err));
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

// The classes keep a C run-time descriptor; the Win32 handle stays behind it.
int Adopt(HANDLE handle, int flags) {
    int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) ::CloseHandle(handle);
    return fd;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

bool IsRegularDiskFile(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
           !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

}  // namespace

bool FileExists(const std::string& path) {
    DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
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
    HANDLE handle = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, 0 /* no sharing */, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw OpenError(path);
    if (!IsRegularDiskFile(handle)) {
        ::CloseHandle(handle);
        throw OpenError(path);
    }
    fd_ = Adopt(handle, _O_RDONLY);
    if (fd_ < 0) throw OpenError(path);
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::_close(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
    DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!::ReadFile(HandleOf(fd_), buffer, want, &got, nullptr)) throw IoError("reading", path_, ::GetLastError());
    return got;
}

OutputFile::OutputFile(const std::string& path) : path_(path) {
    HANDLE handle = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0 /* no sharing */, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw CreateError(path);
    fd_ = Adopt(handle, _O_WRONLY);
    if (fd_ < 0) throw CreateError(path);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::_close(fd_);
}

void OutputFile::Write(std::string_view data) {
    while (!data.empty()) {
        DWORD chunk = data.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(data.size());
        DWORD written = 0;
        if (!::WriteFile(HandleOf(fd_), data.data(), chunk, &written, nullptr))
            throw IoError("writing", path_, ::GetLastError());
        data.remove_prefix(written);
    }
}

void OutputFile::Sync() {
    if (!::FlushFileBuffers(HandleOf(fd_))) throw IoError("flushing", path_, ::GetLastError());
}

void OutputFile::Close() {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    if (::_close(fd) != 0) throw IoError("closing", path_, ::GetLastError());
}

ReplacementFile::ReplacementFile(const std::string& target) : target_(target) {
    // A read-only form stays as it is, although a rename could pass over it.
    DWORD attributes = ::GetFileAttributesW(WidePath(target).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) throw CreateError(target);
    // Created exclusively: never over someone else's file.
    for (int attempt = 0; attempt < 16; ++attempt) {
        path_ = target + ".vsknew-" + UniqueSuffix();
        HANDLE handle = ::CreateFileW(WidePath(path_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            fd_ = Adopt(handle, _O_WRONLY);
            if (fd_ >= 0) return;
            break;
        }
        DWORD err = ::GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
    }
    throw CreateError(target);
}

ReplacementFile::~ReplacementFile() {
    if (!committed_) {
        if (fd_ >= 0) ::_close(fd_);
        fd_ = -1;
        ::DeleteFileW(WidePath(path_).c_str());
    }
}

void ReplacementFile::Commit() {
    Sync();
    Close();
    const std::wstring from = WidePath(path_);
    const std::wstring to = WidePath(target_);
    // The form keeps its attributes (archive, not indexed, ...).
    DWORD attributes = ::GetFileAttributesW(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && attributes != FILE_ATTRIBUTE_NORMAL)
        ::SetFileAttributesW(from.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DWORD err = ::GetLastError();
        if (err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION) throw CreateError(target_);
        throw IoError("replacing", target_, err);
    }
    committed_ = true;
}

void DeleteFileIfExists(const std::string& path) {
    ::DeleteFileW(WidePath(path).c_str());
}

}  // namespace vsk::platform
