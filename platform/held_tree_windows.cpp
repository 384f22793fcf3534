// The held tree on Windows: every folder and file below the held folder is
// opened relative to its folder's handle (NtCreateFile with a root
// directory, the system's own openat), with reparse points opened as
// themselves and refused as links: a junction made by anyone at any level
// is never followed. Held folders are shared with nobody who would delete
// or rename them, and are checked to be still in place when used. The
// one-run-per-folder lock is a file in the held folder opened with no
// sharing and removed when closed (the system closes it when the process
// ends, however it ends). Names that Windows would read as another name (a
// device's, or one ending in a dot or a blank) are refused before anything
// is opened under them.

#include "platform/errors.h"
#include "platform/file_errors.h"
#include "platform/files.h"
#include "platform/folder_probe.h"
#include "platform/held_tree.h"
#include "platform/windows_text.h"

// After our headers: <windows.h> makes DeleteFile a macro.
#include <windows.h>
#include <sddl.h>
#include <winternl.h>

namespace vsk::platform::held {
namespace {

// These are not the numbers CreateFileW takes: 3 is OPEN_EXISTING there, while here it makes the
// file when it is missing. The two sets must not be mixed.
constexpr ULONG kOpen = 1, kCreate = 2, kOpenIf = 3;  // FILE_OPEN, FILE_CREATE, FILE_OPEN_IF
// kNonDirectory makes the open fail on a folder, and kDeleteOnClose needs DELETE among the access
// rights asked for.
constexpr ULONG kNonDirectory = 0x40, kDeleteOnClose = 0x1000, kSequential = 0x4;
constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Lock() spells the same name again in its error text, and ListFolder() leaves it out of the held
// folder's listing; a change here has to reach the error text too.
const wchar_t* const kLockName = L"$LOCK.$$$";

// A full path for the calls that take one (relative opens below a handle
// have no MAX_PATH limit).
std::wstring FullPath(const std::string& path) { return WidePath(path.empty() ? "." : path); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Why Windows would not take `name` as it stands; empty when it would.
std::string NameProblem(const std::string& name) {
    // An empty name passes. Parts() drops empty parts before it asks.
    if (!name.empty() && (name.back() == '.' || name.back() == ' '))
        return "a name ending in a dot or a blank, which Windows reads as another name";
    // A device name counts with any extension, so only the part before the first dot is compared:
    // "nul .txt" gives "nul ", then "nul" without its blank, then "NUL", and is refused.
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    // Only ASCII letters are raised. The UTF-8 bytes of other characters stay as they are, which
    // the superscript check further down relies on.
    for (char& c : base)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* d : devices)
        if (base == d) return "the name of a device";
    // Exactly one digit may follow: "com1.log" is refused, while "COM10" has five bytes and passes
    // both this check and the next.
    if (base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) && base[3] >= '0' && base[3] <= '9')
        return "the name of a device";
    // COM and LPT with a superscript digit (UTF-8 of U+00B9, U+00B2, U+00B3)
    if (base.size() == 5 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) && base[3] == '\xC2' &&
        (base[4] == '\xB9' || base[4] == '\xB2' || base[4] == '\xB3'))
        return "the name of a device";
    return {};
}

// Opens `name` in the folder `folder` (no link followed: a reparse point is
// opened as itself). INVALID_HANDLE_VALUE with `error` on failure.
HANDLE OpenIn(HANDLE folder, const std::wstring& name, ACCESS_MASK access, ULONG share, ULONG disposition,
              ULONG options, DWORD& error, ULONG attributes = FILE_ATTRIBUTE_NORMAL,
              PSECURITY_DESCRIPTOR security = nullptr, bool reparseAsItself = true) {
    // The lengths count bytes, not characters, and leave out the closing null: "ab" gives 4. The
    // structure only points into `name`, which has to live until the call returns.
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t*>(name.c_str());
    text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    text.MaximumLength = text.Length;
    OBJECT_ATTRIBUTES object;
    // The name is looked up from the `folder` handle, whatever path leads to that folder by now.
    // Letter case is ignored, as it is for ordinary Windows paths.
    InitializeObjectAttributes(&object, &text, OBJ_CASE_INSENSITIVE, folder, security);
    IO_STATUS_BLOCK io{};
    HANDLE handle = nullptr;
    // The synchronous option makes plain ReadFile and WriteFile calls work on the handle with a
    // file position of its own, and it requires SYNCHRONIZE among the rights; hence the addition
    // to whatever the caller asked for.
    NTSTATUS status = ::NtCreateFile(&handle, access | SYNCHRONIZE, &object, &io, nullptr, attributes, share, disposition,
                                     options | FILE_SYNCHRONOUS_IO_NONALERT | (reparseAsItself ? FILE_OPEN_REPARSE_POINT : 0),
                                     nullptr, 0);
    // Failing statuses are negative. They are turned into Win32 codes so that callers can compare
    // with ERROR_ constants and pass them to Reason(); a name already taken, for example, comes
    // out as ERROR_ALREADY_EXISTS. On success `error` keeps its earlier value.
    if (status < 0) {
        error = ::RtlNtStatusToDosError(status);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

// What one open handle tells about its file. The rest means something only when `ok` is true, so
// callers ask that first. `reparse` without `link` is a file or folder that a file system filter
// keeps under its own name.
struct Facts {
    bool ok = false;
    bool directory = false, device = false, reparse = false, link = false;
    DWORD attributes = 0, links = 1;
    FileIdentity identity;
};

// Junctions, symbolic links and their kin stand for another name; unknown
// tags count as links.
bool IsLinkTag(DWORD tag) { return tag == 0 || IsReparseTagNameSurrogate(tag); }

Facts FactsOf(HANDLE handle) {
    Facts f;
    BY_HANDLE_FILE_INFORMATION info{};
    // A console or a pipe has no file information to ask for. It counts as answered, with `device`
    // set and no identity filled in, so callers refuse it as not a regular file.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        f.ok = true;
        f.device = true;
        return f;
    }
    if (!::GetFileInformationByHandle(handle, &info)) return f;
    f.ok = true;
    f.attributes = info.dwFileAttributes;
    f.directory = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    f.device = info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE;
    f.reparse = info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
    if (f.reparse) {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        // A tag that cannot be read becomes 0, which IsLinkTag() counts as a link: in doubt the
        // file is refused rather than followed.
        DWORD t = ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) ? tag.ReparseTag : 0;
        f.link = IsLinkTag(t);
    }
    f.links = info.nNumberOfLinks;
    // Volume serial number and file index together name the file, whatever its path. The two
    // halves are joined into 64 bits: high 1 and low 5 give 0x100000005.
    f.identity.known = true;
    f.identity.device = info.dwVolumeSerialNumber;
    f.identity.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    f.identity.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    f.identity.modified = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                                    info.ftLastWriteTime.dwLowDateTime);
    return f;
}

// For destructors and error paths, where a failing close has nobody to tell. The handle is reset,
// so a second call does nothing.
void CloseQuietly(HANDLE& handle) {
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr) ::CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
}

// A security descriptor that lets the process's user alone at a file.
PSECURITY_DESCRIPTOR OwnerOnly() {
    // Built on the first call and kept until the process ends, so callers must not free it. If a
    // step fails it stays null, which OpenIn() hands on as no descriptor.
    static PSECURITY_DESCRIPTOR descriptor = [] {
        PSECURITY_DESCRIPTOR made = nullptr;
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return made;
        // Receives the TOKEN_USER and, behind it, the SID its pointer leads to, so the buffer has
        // to outlive the conversion to text.
        char buffer[512];
        DWORD size = 0;
        wchar_t* sid = nullptr;
        if (::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
            ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
            // In this notation P keeps the parent folder's entries from being inherited, and the
            // single entry A allows FA, full file access, to the user's SID.
            std::wstring sddl = L"D:P(A;;FA;;;" + std::wstring(sid) + L")";
            ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &made, nullptr);
            ::LocalFree(sid);
        }
        ::CloseHandle(token);
        return made;
    }();
    return descriptor;
}

// One open folder on the way down from the root. The handle belongs to the Tree; the identity is
// the one seen at opening, against which Check() compares what is under the name later.
struct Level {
    std::string name;
    HANDLE handle = INVALID_HANDLE_VALUE;
    FileIdentity identity;
    // Set once a file has been put in place in this folder, and cleared by the flush that follows.
    bool replacedInto = false;
};

// A folder's own entries flushed to the disk, where the system lets a
// program ask for it. The folder is `name` in `parent`, or with no parent
// the folder at the path `folder`.
std::function<std::string(const std::string&)>& FlushFault() {
    // Empty until SetFlushFault() sets it. It is given the folder's path, and any text it returns
    // is thrown as the reason of a failed flush.
    static std::function<std::string(const std::string&)> fault;
    return fault;
}

void FlushEntries(HANDLE parent, const std::wstring& name, bool& replacedInto, const std::string& folder) {
    // A folder that nothing was moved into costs no flush. Every way out below clears the flag,
    // the throwing ones too, so a failed flush is reported once and not tried again.
    if (!replacedInto) return;
    if (FlushFault()) {
        if (std::string why = FlushFault()(folder); !why.empty()) {
            replacedInto = false;
            throw IoError("flushing", folder, why);
        }
    }
    DWORD error = 0;
    // A handle of its own is needed: FlushFileBuffers wants write access, and the tree's handles
    // are opened just to list and to read attributes. Those share reading and writing, so this
    // open does not collide with them.
    HANDLE h = parent != INVALID_HANDLE_VALUE
                   ? OpenIn(parent, name, GENERIC_READ | GENERIC_WRITE, kShareAll, kOpen, FILE_DIRECTORY_FILE, error)
                   : ::CreateFileW(FullPath(folder).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        replacedInto = false;
        return;  // the file system journals its folders itself
    }
    BOOL flushed = ::FlushFileBuffers(h);
    // Taken before CloseHandle, which may overwrite the last error.
    DWORD err = ::GetLastError();
    ::CloseHandle(h);
    replacedInto = false;
    // These three codes are read as the system not offering a flush for folders, and pass; any
    // other one is a real failure.
    if (!flushed && err != ERROR_ACCESS_DENIED && err != ERROR_INVALID_FUNCTION && err != ERROR_NOT_SUPPORTED)
        throw IoError("flushing", folder, Reason(err));
}

// Keeps the root and one chain of folders below it open, each opened relative to the one above. A
// call for another path keeps the common beginning of the chain and closes the rest, so files in
// one folder after another do not reopen everything. Copying is barred because the handles have
// one owner.
class Tree {
public:
    // Takes over the handle. INVALID_HANDLE_VALUE is allowed and stands for a folder that is not
    // there; Missing() then answers true.
    Tree(std::string root, HANDLE handle) : root_(std::move(root)), rootHandle_(handle) {
        if (handle != INVALID_HANDLE_VALUE) identity_ = FactsOf(handle).identity;
    }
    // Goes from the deepest level up, so each folder can still be flushed through its parent's
    // handle. The lock is let go after that, when this tree's work in the folder is done.
    ~Tree() {
        // DropLast() has closed and dropped its level also when it fails.
        while (!levels_.empty()) {
            // A destructor must not throw, so a flush that fails here goes unreported.
            // FlushFolder() is the call that reports one.
            try {
                DropLast();
            } catch (const Exception&) {
            }
        }
        CloseQuietly(lock_);
        CloseQuietly(rootHandle_);
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    const std::string& Root() const { return root_; }
    bool Missing() const { return rootHandle_ == INVALID_HANDLE_VALUE; }
    // Size and time change whenever an entry is added, so they are zeroed to let two answers for
    // the same folder compare equal.
    FileIdentity Identity() const {
        FileIdentity id = identity_;
        id.size = 0;
        id.modified = 0;
        return id;
    }

    void Lock(const std::string& folderPath) {
        DWORD error = 0;
        // Sharing 0 makes the same open fail with a sharing violation in a second run for as long
        // as this handle lives. Opening or creating, rather than creating alone, also takes over a
        // lock file that nobody holds open.
        lock_ = OpenIn(rootHandle_, kLockName, GENERIC_READ | GENERIC_WRITE | DELETE, 0, kOpenIf,
                       kNonDirectory | kDeleteOnClose, error, FILE_ATTRIBUTE_HIDDEN);
        if (lock_ != INVALID_HANDLE_VALUE) return;
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) throw FolderInUseError(folderPath);
        throw CreateError(root_ + "$LOCK.$$$", Reason(error));
    }

    // Splits a path below the root into checked names: with root "C:\run\" the path
    // "C:\run\forms//main.dfm" gives "forms" and "main.dfm". The path must begin with the root,
    // which TreeOf() has settled for the callers here.
    std::vector<std::string> Parts(const std::string& path) const {
        std::vector<std::string> parts;
        std::string rest = path.substr(root_.size());
        std::string part;
        // Runs one step past the end so that the last part is closed like the others, with or
        // without a separator after it.
        for (std::size_t i = 0; i <= rest.size(); ++i) {
            if (i < rest.size() && !IsSeparator(rest[i])) {
                part += rest[i];
                continue;
            }
            // ".." would lead out of the held folder, and neither it nor "." is a name that can be
            // opened relative to a handle.
            if (part == "." || part == "..") throw OpenError(path, "outside the folder of the run");
            // Doubled and trailing separators leave empty parts, which are skipped.
            if (!part.empty()) {
                if (std::string why = NameProblem(part); !why.empty()) throw RefusedOpen(Spell(parts, parts.size()) + part, why);
                parts.push_back(part);
            }
            part.clear();
        }
        return parts;
    }

    // See held_tree_posix.cpp: the folder of the first `count` parts, every
    // level checked; INVALID_HANDLE_VALUE with `error` when missing.
    HANDLE Folder(const std::vector<std::string>& parts, std::size_t count, DWORD& error) {
        // A missing root is an ordinary answer, like a missing folder below it; callers turn it
        // into their own error, or into an empty result.
        if (Missing()) {
            error = ERROR_PATH_NOT_FOUND;
            return INVALID_HANDLE_VALUE;
        }
        CheckRoot();
        if (count == 0) return rootHandle_;
        std::size_t i = 0;
        // With a, b, c open and a, b, d asked for, a and b are checked and kept, c is dropped and
        // d is opened. The checks come before reuse because a kept handle alone does not tell
        // whether the name still leads to the same folder.
        for (; i < count && i < levels_.size() && levels_[i].name == parts[i]; ++i) Check(i, parts);
        while (levels_.size() > i) DropLast();
        for (; i < count; ++i) {
            HANDLE parent = i == 0 ? rootHandle_ : levels_[i - 1].handle;
            // Not shared for deleting: nobody renames it or removes it while
            // the run works in it.
            HANDLE h = OpenIn(parent, WideText(parts[i]), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, kOpen, FILE_DIRECTORY_FILE, error);
            if (h == INVALID_HANDLE_VALUE) {
                // A link to a file is no directory when opened as itself, so the open fails before
                // its facts can be read. A second look by name tells this case apart and reports
                // the link.
                if (error == ERROR_DIRECTORY || error == ERROR_ACCESS_DENIED) {
                    Facts what = FactsAt(parent, parts[i]);
                    if (what.ok && what.link) throw FolderChangedError(Spell(parts, i + 1), "a link");
                }
                return INVALID_HANDLE_VALUE;
            }
            // A junction does open as a directory, so success alone proves nothing and the tag has
            // to be looked at. Reparse folders that are no links are let through.
            Facts facts = FactsOf(h);
            if (facts.reparse && facts.link) {
                ::CloseHandle(h);
                throw FolderChangedError(Spell(parts, i + 1), "a link");
            }
            // The level now owns the handle. After a success for one or more parts the chain is
            // exactly as long as `count`; Replaced() and FlushFolder() index it on that footing.
            levels_.push_back({parts[i], h, facts.identity, false});
        }
        return levels_[count - 1].handle;
    }

    // The folder that contains level number `count`, not that level itself: for 3 it is
    // levels_[1], and for 1 or 0 the root.
    HANDLE Parent(std::size_t count) const { return count <= 1 ? rootHandle_ : levels_[count - 2].handle; }

    // Marks the folder that got a new file, to be flushed later. It must follow a Folder() call
    // for the same parts with no other path asked for in between, or the index would meet another
    // folder's level.
    void Replaced(std::size_t count) {
        if (count == 0)
            rootReplacedInto_ = true;
        else
            levels_[count - 1].replacedInto = true;
    }

    void FlushFolder(const std::vector<std::string>& parts) {
        DWORD error = 0;
        // Bringing the chain to this folder may drop levels, and each dropped level is flushed on
        // the way if it is marked. A missing folder has nothing to flush.
        if (Folder(parts, parts.size(), error) == INVALID_HANDLE_VALUE) return;
        if (parts.empty())
            FlushEntries(INVALID_HANDLE_VALUE, L"", rootReplacedInto_, root_);
        else
            FlushEntries(Parent(parts.size()), WideText(parts.back()), levels_[parts.size() - 1].replacedInto,
                         Spell(parts, parts.size()));
    }

    // Ends in a separator, so a file name can be added as it is: root "C:\run\" and "forms", with
    // count 1, give "C:\run\forms\".
    std::string Spell(const std::vector<std::string>& parts, std::size_t count) const {
        std::string path = root_;
        for (std::size_t i = 0; i < count; ++i) path += parts[i] + "\\";
        return path;
    }

private:
    static Facts FactsAt(HANDLE folder, const std::string& name) {
        DWORD error = 0;
        // Asking just for attributes does not collide with handles that share nothing, so this
        // look works beside them. Reparse points are opened as themselves, so a link shows up as
        // one.
        HANDLE h = OpenIn(folder, WideText(name), FILE_READ_ATTRIBUTES, kShareAll, kOpen, 0, error);
        if (h == INVALID_HANDLE_VALUE) return {};
        Facts f = FactsOf(h);
        ::CloseHandle(h);
        return f;
    }

    // Opens the root by its path again, links followed as in Hold(), to see whether the path still
    // leads to the folder whose handle is held.
    void CheckRoot() const {
        HANDLE h = ::CreateFileW(FullPath(root_).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        Facts f;
        if (h != INVALID_HANDLE_VALUE) {
            f = FactsOf(h);
            ::CloseHandle(h);
        }
        // A folder's size and time change with its entries: which folder it
        // is, is all that counts.
        if (!f.ok || f.identity.device != identity_.device || f.identity.file != identity_.file)
            throw FolderChangedError(root_.empty() ? "." : root_);
    }

    void Check(std::size_t i, const std::vector<std::string>& parts) const {
        // Looks the name up afresh in the parent's held handle; asking the level's own handle
        // would only confirm itself.
        Facts f = FactsAt(i == 0 ? rootHandle_ : levels_[i - 1].handle, levels_[i].name);
        if (!f.ok || f.link || !f.directory || f.identity.device != levels_[i].identity.device ||
            f.identity.file != levels_[i].identity.file)
            throw FolderChangedError(Spell(parts, i + 1), f.link ? "a link" : "");
    }

    // Closes the deepest level and then flushes it if marked. What the flush needs is copied
    // first, since `last` refers to nothing after the pop. The pop comes before the flush, which
    // may throw: the chain is then already in order, and the destructor's loop goes on to its end.
    void DropLast() {
        Level& last = levels_.back();
        std::vector<std::string> names;
        for (const Level& l : levels_) names.push_back(l.name);
        bool replaced = last.replacedInto;
        HANDLE parent = Parent(levels_.size());
        CloseQuietly(last.handle);
        levels_.pop_back();
        FlushEntries(parent, WideText(names.back()), replaced, Spell(names, names.size()));
    }

    // Either empty, for the current folder, or ending in a separator, as Hold() and HoldOutput()
    // prepare it. Spell() and TreeOf() depend on this.
    std::string root_;
    HANDLE rootHandle_;
    HANDLE lock_ = INVALID_HANDLE_VALUE;
    FileIdentity identity_;
    bool rootReplacedInto_ = false;
    // Each level was opened in the one before it, the first in the root.
    std::vector<Level> levels_;
};

// The trees held now, not owned here: Holding enters its tree and takes it out again.
std::vector<Tree*>& Trees() {
    static std::vector<Tree*> trees;
    return trees;
}

// A drive letter is enough: "C:x" counts as absolute although it has no separator, and so does not
// fall to a tree with an empty root.
bool Absolute(const std::string& path) {
    return (!path.empty() && IsSeparator(path[0])) || (path.size() > 1 && path[1] == ':');
}

// Finds the tree for a path, or null when none covers it. The longest root wins: with "C:\run\"
// and "C:\run\site\" held, "C:\run\site\a" goes to the second. As a root ends in a separator,
// "C:\run2\a" is not taken for a path below "C:\run\".
Tree* TreeOf(const std::string& path) {
    Tree* best = nullptr;
    for (Tree* t : Trees()) {
        const std::string& root = t->Root();
        bool inside = root.empty() ? !Absolute(path) : path.compare(0, root.size(), root) == 0;
        if (inside && (!best || root.size() > best->Root().size())) best = t;
    }
    return best;
}

// A file's path taken apart. The folder handle is borrowed from the tree: it must not be closed
// here, and it may be gone after the next Folder() call for another path. When it is invalid,
// `error` says why.
struct Place {
    Tree* tree;
    std::vector<std::string> parts;
    std::string name;
    HANDLE folder;
    DWORD error = 0;
};

// Needs a path that a tree covers, since the tree is used unasked. Only the folders are opened;
// whether the file itself exists is left to the caller.
Place Locate(const std::string& path) {
    Place p{TreeOf(path), {}, {}, INVALID_HANDLE_VALUE};
    p.parts = p.tree->Parts(path);
    if (p.parts.empty()) throw OpenError(path, "not a file");
    p.name = p.parts.back();
    p.parts.pop_back();
    p.folder = p.tree->Folder(p.parts, p.parts.size(), p.error);
    return p;
}

// The stream over a handle opened through the tree, which may be a form's or the one passed on by
// a scratch file. Identity() gives what was seen at opening.
class Reader final : public ReadStream {
public:
    Reader(const std::string& path, HANDLE handle, FileIdentity identity)
        : file_(path, reinterpret_cast<std::intptr_t>(handle)), identity_(identity) {
        if (identity.known) EndAtSizeAsOpened(file_, identity.size);
    }
    std::size_t Read(char* buffer, std::size_t size) override { return file_.Read(buffer, size); }
    void Close() override { file_.Close(); }
    const std::string& Path() const override { return file_.Path(); }
    FileIdentity Identity() const override { return identity_; }

private:
    InputFile file_;
    FileIdentity identity_;
};

void WriteAll(HANDLE handle, std::string_view data, const std::string& path) {
    if (handle == INVALID_HANDLE_VALUE) throw IoError("writing", path, Reason(ERROR_INVALID_HANDLE));
    while (!data.empty()) {
        // WriteFile counts in 32 bits, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes pieces of 1, 1 and 0.5. Without the limit a size of exactly 4 GiB would be cut to
        // 0.
        DWORD chunk = data.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(data.size());
        DWORD written = 0;
        if (!::WriteFile(handle, data.data(), chunk, &written, nullptr)) throw IoError("writing", path, Reason(::GetLastError()));
        // Moves on by what was really written, so a short write is continued from where it
        // stopped.
        data.remove_prefix(written);
    }
}

void CloseChecked(HANDLE& handle, const std::string& path) {
    if (handle == INVALID_HANDLE_VALUE) return;
    HANDLE h = handle;
    // Reset before the close is tried: if that throws, the destructor must not close the same
    // handle value again, which may belong to something else by then.
    handle = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(h)) throw IoError("closing", path, Reason(::GetLastError()));
}

// A scratch file lives on one handle, opened for reading and writing and shared with nobody. It is
// written first and then handed on by ReadBack().
class Scratch final : public ScratchFile {
public:
    Scratch(std::string path, HANDLE handle) : path_(std::move(path)), handle_(handle) {}
    ~Scratch() override { CloseQuietly(handle_); }
    void Write(std::string_view data) override { WriteAll(handle_, data, path_); }
    void Close() override { CloseChecked(handle_, path_); }
    const std::string& Path() const override { return path_; }
    std::unique_ptr<ReadStream> ReadBack() override {
        if (handle_ == INVALID_HANDLE_VALUE) throw OpenError(path_, Reason(ERROR_INVALID_HANDLE));
        LARGE_INTEGER start{};
        // The position stands behind the last byte written, so without going back the reader would
        // meet the end at once.
        if (!::SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN)) throw OpenError(path_, Reason(::GetLastError()));
        HANDLE handle = handle_;
        // The reader gets the handle itself, because a second open would be refused while this one
        // shares nothing. From here on Write() and another ReadBack() throw, and Close() has
        // nothing to do.
        handle_ = INVALID_HANDLE_VALUE;
        return std::make_unique<Reader>(path_, handle, FileIdentity{});
    }

private:
    std::string path_;
    HANDLE handle_;
};

std::string NamesRefusal(DWORD links) {
    return "it has " + std::to_string(links) +
           " names (hard links), and its new content under one name would part it from the others";
}

// The target's facts through a handle opened beside the run's folder handle.
Facts TargetFacts(HANDLE folder, const std::string& name, DWORD& error) {
    // A folder under the name makes this open fail, so the caller sees facts that are not `ok`,
    // with the reason in `error`.
    HANDLE h = OpenIn(folder, WideText(name), FILE_READ_ATTRIBUTES, kShareAll, kOpen, kNonDirectory, error);
    if (h == INVALID_HANDLE_VALUE) return {};
    Facts f = FactsOf(h);
    ::CloseHandle(h);
    return f;
}

// New content for a file that already exists. It is written to a new file in the same folder and
// takes the target's place at Commit(); until then the target is untouched, and without a commit
// the new file is removed.
class NewContent final : public Replacement {
public:
    NewContent(Tree& tree, std::vector<std::string> parts, std::string name, std::string target,
               const FileIdentity& asRead)
        : tree_(tree), parts_(std::move(parts)), name_(std::move(name)), target_(std::move(target)), asRead_(asRead) {
        DWORD error = 0;
        HANDLE folder = tree_.Folder(parts_, parts_.size(), error);
        if (folder == INVALID_HANDLE_VALUE) throw CreateError(target_, Reason(error));
        Facts f = TargetFacts(folder, name_, error);
        if (!f.ok) throw CreateError(target_, Reason(error));
        // Refusals come before the new file is made, so a target that cannot be replaced leaves
        // nothing behind.
        CheckTarget(f);
        const std::string folderPath = tree_.Spell(parts_, parts_.size());
        // Another file may already have the chosen name. That case alone is tried again, up to 16
        // times; any other error ends the attempt at once. kCreate never opens what is there, so
        // no existing file is written into.
        for (int attempt = 0; attempt < 16 && handle_ == INVALID_HANDLE_VALUE; ++attempt) {
            newName_ = NewReplacementName(name_);
            handle_ = OpenIn(folder, WideText(newName_), GENERIC_WRITE, 0, kCreate, kNonDirectory, error);
            if (handle_ == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                throw CreateError(target_, Reason(error));
        }
        if (handle_ == INVALID_HANDLE_VALUE) throw CreateError(target_, Reason(ERROR_FILE_EXISTS));
        path_ = folderPath + newName_;
    }

    ~NewContent() override {
        if (committed_) return;
        // The handle shares nothing, not even deletion, so it has to be closed before the file can
        // be removed.
        CloseQuietly(handle_);
        ::DeleteFileW(FullPath(path_).c_str());
    }

    void Write(std::string_view data) override { WriteAll(handle_, data, path_); }
    void Close() override { CloseChecked(handle_, path_); }
    const std::string& Path() const override { return path_; }

    void Commit() override {
        // The content goes to disk before the name leads to it; the other way round, a power
        // failure could leave the target's name on a file without its content.
        if (handle_ == INVALID_HANDLE_VALUE || !::FlushFileBuffers(handle_))
            throw IoError("flushing", path_, Reason(handle_ == INVALID_HANDLE_VALUE ? ERROR_INVALID_HANDLE : ::GetLastError()));
        // ReplaceFileW opens the new file itself, which this handle, sharing nothing, would
        // prevent.
        Close();
        DWORD error = 0;
        // The chain may have moved to other folders since the constructor, so the folder is asked
        // for and checked again instead of keeping its handle.
        HANDLE folder = tree_.Folder(parts_, parts_.size(), error);
        if (folder == INVALID_HANDLE_VALUE) throw FolderChangedError(tree_.Spell(parts_, parts_.size()), Reason(error));
        Facts f = TargetFacts(folder, name_, error);
        if (!f.ok || f.directory || f.link) throw FileChangedError(target_);
        // If the file under the name differs from the one that was read, putting the new content
        // there would lose somebody's change. An unknown identity skips the comparison.
        if (asRead_.known && !(f.identity == asRead_)) throw FileChangedError(target_);
        // Repeated because a read-only mark or another hard link may have come since the
        // constructor looked.
        CheckTarget(f);
        // ReplaceFileW keeps what describes the form: its owner and access
        // list, streams, attributes, encryption, compression and creation
        // time. The folders on the way are held from deletion and renaming,
        // so the path leads where the handles do.
        if (!::ReplaceFileW(FullPath(target_).c_str(), FullPath(path_).c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                            nullptr)) {
            DWORD err = ::GetLastError();
            // With these codes the target still has its name and content, so the failure is told
            // as a file that could not be made; other codes are told as a replacement that failed.
            if (err == ERROR_SHARING_VIOLATION || err == ERROR_ACCESS_DENIED || err == ERROR_LOCK_VIOLATION ||
                err == ERROR_UNABLE_TO_REMOVE_REPLACED)
                throw CreateError(target_, Reason(err));
            throw IoError("replacing", target_, Reason(err));
        }
        // Set after the replacement has succeeded, so a throw above still lets the destructor
        // remove the new file.
        committed_ = true;
        // The chain still ends at this folder from the Folder() call above, as Replaced()
        // requires.
        tree_.Replaced(parts_.size());
    }

private:
    void CheckTarget(const Facts& f) const {
        if (f.directory || f.device) throw CreateError(target_, "not a regular file");
        // A reparse file that is no link, such as a deduplicated one, may be replaced.
        if (f.reparse && f.link) throw CreateError(target_, "a link");
        // Windows itself would refuse to replace it; Wine running as root
        // would not, and the attribute means "do not change" all the same.
        if (f.attributes & FILE_ATTRIBUTE_READONLY) throw CreateError(target_, "read-only");
        if (f.links > 1) throw RefusedCreate(target_, NamesRefusal(f.links));
    }

    // A reference, so the hold has to outlive the replacement.
    Tree& tree_;
    // The names are kept rather than a handle, because the tree may close its levels between the
    // calls.
    std::vector<std::string> parts_;
    std::string name_, target_, newName_, path_;
    FileIdentity asRead_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool committed_ = false;
};

// A file of a command's own, made new beside its name and moved over it.
class NewFile final : public Replacement {
public:
    NewFile(Tree& tree, std::vector<std::string> parts, std::string name, std::string target)
        : tree_(tree), parts_(std::move(parts)), name_(std::move(name)), target_(std::move(target)) {
        // Unlike NewContent, this never looks at the target: the name may be free, or lead to a
        // file that Commit() will replace.
        DWORD error = 0;
        HANDLE folder = tree_.Folder(parts_, parts_.size(), error);
        if (folder == INVALID_HANDLE_VALUE) throw CreateError(target_, Reason(error));
        // The same 16 tries as in NewContent, repeated just for a name that is taken.
        for (int attempt = 0; attempt < 16 && handle_ == INVALID_HANDLE_VALUE; ++attempt) {
            newName_ = NewReplacementName(name_);
            handle_ = OpenIn(folder, WideText(newName_), GENERIC_WRITE, 0, kCreate, kNonDirectory, error);
            if (handle_ == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                throw CreateError(target_, Reason(error));
        }
        if (handle_ == INVALID_HANDLE_VALUE) throw CreateError(target_, Reason(ERROR_FILE_EXISTS));
        path_ = tree_.Spell(parts_, parts_.size()) + newName_;
    }
    ~NewFile() override {
        // After a commit the file has moved, and path_ names nothing of ours any more.
        if (committed_) return;
        CloseQuietly(handle_);
        ::DeleteFileW(FullPath(path_).c_str());
    }

    void Write(std::string_view data) override { WriteAll(handle_, data, path_); }
    void Close() override { CloseChecked(handle_, path_); }
    const std::string& Path() const override { return path_; }

    void Commit() override {
        // The same order as in NewContent: flush, close, check the folders again, and then move.
        if (handle_ == INVALID_HANDLE_VALUE || !::FlushFileBuffers(handle_))
            throw IoError("flushing", path_, Reason(handle_ == INVALID_HANDLE_VALUE ? ERROR_INVALID_HANDLE : ::GetLastError()));
        Close();
        DWORD error = 0;
        HANDLE folder = tree_.Folder(parts_, parts_.size(), error);
        if (folder == INVALID_HANDLE_VALUE) throw FolderChangedError(tree_.Spell(parts_, parts_.size()), Reason(error));
        // A link or a file under the name is replaced by the move, never
        // followed; the folders on the way are held from renaming, so the
        // path leads where the handles do (as for ReplaceFileW).
        if (!::MoveFileExW(FullPath(path_).c_str(), FullPath(target_).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw CreateError(target_, Reason(::GetLastError()));
        // A folder under the name makes the move fail; this line is then not reached, and the
        // destructor removes the new file.
        committed_ = true;
        tree_.Replaced(parts_.size());
    }

private:
    Tree& tree_;
    std::vector<std::string> parts_;
    std::string name_, target_, newName_, path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool committed_ = false;
};

class Holding final : public TreeHold {
public:
    // From here on TreeOf() can find the tree, and paths below its root go through it.
    explicit Holding(std::unique_ptr<Tree> tree) : tree_(std::move(tree)) { Trees().push_back(tree_.get()); }
    // Takes the tree off the list before the member is destroyed, so no lookup meets a tree that
    // is half gone. Erasing makes the iterator invalid, hence the break right after it.
    ~Holding() override {
        auto& trees = Trees();
        for (auto it = trees.begin(); it != trees.end(); ++it)
            if (*it == tree_.get()) {
                trees.erase(it);
                break;
            }
    }
    FileIdentity Folder() const override { return tree_->Identity(); }

private:
    std::unique_ptr<Tree> tree_;
};

}  // namespace

std::unique_ptr<TreeHold> Hold(const std::string& folderPath, bool exclusive) {
    std::string root = folderPath;
    // An empty path is left empty: it stands for the current folder, and a separator would turn it
    // into the drive's root.
    if (!root.empty() && !IsSeparator(root.back())) root += '\\';
    // The held folder itself may be reached through a link.
    HANDLE handle = ::CreateFileW(FullPath(root).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                  nullptr);
    // A file under the folder's name is treated like a missing folder, not as an error.
    if (handle != INVALID_HANDLE_VALUE && !FactsOf(handle).directory) CloseQuietly(handle);
    auto tree = std::make_unique<Tree>(root, handle);
    // A missing folder has no place for a lock file, so an exclusive hold on one goes without it.
    if (!tree->Missing() && exclusive) tree->Lock(folderPath);
    return std::make_unique<Holding>(std::move(tree));
}

// The folders on the way are made where missing as the system resolves
// the path; the output folder itself is opened as itself, never through a
// link. No user is root here: the folders' access lists are the system's
// to keep.
std::unique_ptr<TreeHold> HoldOutput(const std::string& folderPath) {
    // `root` gets a closing separator, for the tree; `named` loses any, for the messages: "site/"
    // stays "site/" in the one and becomes "site" in the other.
    std::string root = folderPath, named = folderPath;
    if (!root.empty() && !IsSeparator(root.back())) root += '\\';
    while (named.size() > 1 && IsSeparator(named.back())) named.pop_back();
    // For "C:\out\site\" this makes "C:\out" and then "C:\out\site"; the separator after the
    // drive's colon is passed over, as is the second of a doubled pair. Results are not asked, as
    // most of these folders usually exist already: a real failure shows when the folder is opened
    // below.
    for (std::size_t i = 1; i < root.size(); ++i)
        if (IsSeparator(root[i]) && root[i - 1] != ':' && !IsSeparator(root[i - 1]))
            ::CreateDirectoryW(FullPath(root.substr(0, i)).c_str(), nullptr);
    HANDLE handle = ::CreateFileW(FullPath(root).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw CreateError(named, Reason(::GetLastError()));
    const Facts f = FactsOf(handle);
    // Asked before `directory`, because a junction is a directory too and would pass the next
    // check.
    if (f.reparse && f.link) {
        CloseQuietly(handle);
        throw RefusedCreate(named, "a link, which is not followed");
    }
    if (!f.directory) {
        CloseQuietly(handle);
        throw RefusedCreate(named, "not a folder");
    }
    // No lock is taken here, unlike in an exclusive Hold().
    return std::make_unique<Holding>(std::make_unique<Tree>(root, handle));
}

// The functions below use the tree of their path without asking whether there is one, so this is
// to be asked first.
bool Covers(const std::string& path) { return TreeOf(path) != nullptr; }

std::vector<FolderEntry> ListFolder(const std::string& folderPath) {
    std::vector<FolderEntry> entries;
    Tree& tree = *TreeOf(folderPath);
    std::vector<std::string> parts = tree.Parts(folderPath);
    DWORD error = 0;
    HANDLE folder = tree.Folder(parts, parts.size(), error);
    // A missing folder lists as an empty one.
    if (folder == INVALID_HANDLE_VALUE) return entries;
    // The entries hold 64-bit fields, which the system lays out on 8-byte boundaries.
    alignas(8) char buffer[64 * 1024];
    // The handle stays open between listings and remembers how far the last one came, so the first
    // call starts over and the later ones go on from there.
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    while (::GetFileInformationByHandleEx(folder, kind, buffer, sizeof buffer)) {
        kind = FileIdBothDirectoryInfo;
        for (char* at = buffer;;) {
            auto* info = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(at);
            // The length counts bytes and no null closes the name: 12 bytes are 6 characters.
            std::wstring wide(info->FileName, info->FileNameLength / sizeof(wchar_t));
            if (wide != L"." && wide != L"..") {
                const DWORD a = info->FileAttributes;
                FolderEntry entry;
                entry.name = Narrow(wide);
                // For a reparse point the field of extended attributes' size holds its tag.
                entry.link = (a & FILE_ATTRIBUTE_REPARSE_POINT) && IsLinkTag(info->EaSize);
                // A junction is therefore listed as a link and not as a directory.
                entry.directory = (a & FILE_ATTRIBUTE_DIRECTORY) && !entry.link;
                entry.hidden = a & FILE_ATTRIBUTE_HIDDEN;
                entry.system = a & (FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE);
                // Left out in the held folder alone; a file of the same name further down is
                // listed like any other.
                if (!(parts.empty() && wide == kLockName)) entries.push_back(std::move(entry));
            }
            // The offset is in bytes from the present entry, and 0 marks the last one in this
            // buffer.
            if (info->NextEntryOffset == 0) break;
            at += info->NextEntryOffset;
        }
    }
    return entries;
}

std::unique_ptr<ReadStream> OpenForReading(const std::string& path) {
    Place p = Locate(path);
    if (p.folder == INVALID_HANDLE_VALUE) throw OpenError(path, Reason(p.error));
    DWORD error = 0;
    // No sharing: while the run reads a form, no other program writes it.
    HANDLE h = OpenIn(p.folder, WideText(p.name), GENERIC_READ, 0, kOpen, kNonDirectory | kSequential, error);
    if (h == INVALID_HANDLE_VALUE) throw OpenError(path, Reason(error));
    Facts f = FactsOf(h);
    if (f.ok && f.reparse && !f.link) {
        // A file kept by a file system filter (deduplicated, in the cloud):
        // read through the filter.
        ::CloseHandle(h);
        // The first handle is closed before this, since it shares nothing and would keep the file
        // from being opened again. The last argument lets the filter resolve the reparse point.
        h = OpenIn(p.folder, WideText(p.name), GENERIC_READ, 0, kOpen, kNonDirectory | kSequential, error,
                   FILE_ATTRIBUTE_NORMAL, nullptr, false);
        if (h == INVALID_HANDLE_VALUE) throw OpenError(path, Reason(error));
        // The name was looked up a second time, so the checks below must judge the file that is
        // open now.
        f = FactsOf(h);
    }
    if (!f.ok || f.directory || f.device || f.link) {
        ::CloseHandle(h);
        throw OpenError(path, f.link ? "a link" : "not a regular file");
    }
    // Refused by its size at opening, before any of it is read.
    if (f.identity.size > kLargestFormFile) {
        ::CloseHandle(h);
        throw RefusedOpen(path, LargerThanAnyForm());
    }
    // The reader takes over the handle, and its Identity() is what BeginReplacement() can later be
    // given as `asRead`.
    return std::make_unique<Reader>(path, h, f.identity);
}

std::unique_ptr<ScratchFile> CreateScratchFile(const std::string& path) {
    Place p = Locate(path);
    if (p.folder == INVALID_HANDLE_VALUE) throw CreateError(path, Reason(p.error));
    const std::wstring name = WideText(p.name);
    // Another file may take the name between the removal and the making; the round then starts
    // again by removing that one.
    for (int attempt = 0; attempt < 16; ++attempt) {
        DWORD error = 0;
        // An earlier scratch file still open shares nothing, so asking for DELETE fails here and
        // CreateError is thrown below. Folders and links do open, as themselves, and are refused
        // by their facts.
        HANDLE old = OpenIn(p.folder, name, DELETE | FILE_READ_ATTRIBUTES, kShareAll, kOpen, 0, error);
        if (old != INVALID_HANDLE_VALUE) {
            Facts f = FactsOf(old);
            if (!f.ok || f.directory || f.device || f.reparse) {
                ::CloseHandle(old);
                throw CreateError(path, "not a regular file");
            }
            // The old file is removed, not emptied, so another hard link to it keeps its content.
            // The name comes free when the handles are closed, which is why `old` is closed before
            // the new file is made.
            FILE_DISPOSITION_INFO gone{TRUE};
            BOOL removed = ::SetFileInformationByHandle(old, FileDispositionInfo, &gone, sizeof gone);
            DWORD err = ::GetLastError();
            ::CloseHandle(old);
            if (!removed) throw CreateError(path, Reason(err));
        } else if (error != ERROR_FILE_NOT_FOUND) {
            throw CreateError(path, Reason(error));
        }
        // Made new, for the process's user alone, shared with nobody.
        HANDLE h = OpenIn(p.folder, name, GENERIC_READ | GENERIC_WRITE, 0, kCreate, kNonDirectory, error,
                          FILE_ATTRIBUTE_NORMAL, OwnerOnly());
        if (h != INVALID_HANDLE_VALUE) return std::make_unique<Scratch>(path, h);
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) throw CreateError(path, Reason(error));
    }
    throw CreateError(path, Reason(ERROR_FILE_EXISTS));
}

// The target has to exist already, and NewContent refuses it otherwise; for a name that may be
// free there is BeginNewFile().
std::unique_ptr<Replacement> BeginReplacement(const std::string& target, const FileIdentity& asRead) {
    Tree& tree = *TreeOf(target);
    std::vector<std::string> parts = tree.Parts(target);
    if (parts.empty()) throw CreateError(target, "not a file");
    std::string name = parts.back();
    parts.pop_back();
    return std::make_unique<NewContent>(tree, std::move(parts), std::move(name), target, asRead);
}

void RemoveFile(const std::string& path) {
    Place p = Locate(path);
    if (p.folder == INVALID_HANDLE_VALUE) return;
    DWORD error = 0;
    // A link is opened as itself, so the link goes and what it leads to stays.
    HANDLE h = OpenIn(p.folder, WideText(p.name), DELETE | FILE_READ_ATTRIBUTES, kShareAll, kOpen, 0, error);
    if (h == INVALID_HANDLE_VALUE) return;
    Facts f = FactsOf(h);
    // Asks quietly: a missing file, a folder or a failing removal is not reported.
    if (f.ok && !f.directory) {
        FILE_DISPOSITION_INFO gone{TRUE};
        ::SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone);
    }
    ::CloseHandle(h);
}

void MakeFolder(const std::string& folderPath) {
    // Closing separators are dropped so that the last part is the folder to be made; the folders
    // above it must exist.
    std::string path = folderPath;
    while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
    Place p = Locate(path);
    if (p.folder == INVALID_HANDLE_VALUE) throw CreateError(folderPath, Reason(p.error));
    DWORD error = 0;
    // Opens a folder that is there or makes a new one, in a single step, so two callers making the
    // same folder both succeed.
    HANDLE h = OpenIn(p.folder, WideText(p.name), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, kShareAll, kOpenIf,
                      FILE_DIRECTORY_FILE, error);
    if (h == INVALID_HANDLE_VALUE) {
        if (error == ERROR_DIRECTORY) throw RefusedCreate(folderPath, "not a folder");
        throw CreateError(folderPath, Reason(error));
    }
    const Facts f = FactsOf(h);
    ::CloseHandle(h);
    // A junction under the name also opens as a folder. It is told by its tag, since files meant
    // for this folder would end up elsewhere.
    if (f.reparse && f.link) throw RefusedCreate(folderPath, "a link, which is not followed");
}

// Nothing is checked about a file already under the name; it stays readable there until Commit().
std::unique_ptr<Replacement> BeginNewFile(const std::string& path) {
    Tree& tree = *TreeOf(path);
    std::vector<std::string> parts = tree.Parts(path);
    if (parts.empty()) throw CreateError(path, "not a file");
    std::string name = parts.back();
    parts.pop_back();
    return std::make_unique<NewFile>(tree, std::move(parts), std::move(name), path);
}

// Owners are not asked here: a file of one name that is no link.
bool RemoveOwnFile(const std::string& path) {
    Place p = Locate(path);
    // Whatever stands in the way, the answer is false; true means that the system accepted the
    // removal.
    if (p.folder == INVALID_HANDLE_VALUE) return false;
    DWORD error = 0;
    HANDLE h = OpenIn(p.folder, WideText(p.name), DELETE | FILE_READ_ATTRIBUTES, kShareAll, kOpen, kNonDirectory, error);
    if (h == INVALID_HANDLE_VALUE) return false;
    const Facts f = FactsOf(h);
    bool removed = false;
    // A file with a second hard link is left alone, as are all reparse points, links or not.
    if (f.ok && !f.directory && !f.device && !f.reparse && f.links == 1) {
        FILE_DISPOSITION_INFO gone{TRUE};
        removed = ::SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone);
    }
    ::CloseHandle(h);
    return removed;
}

void FlushFolder(const std::string& folderPath) {
    // Flushes the folder now if something was put in place in it since its last flush; otherwise
    // this just walks the path and checks it.
    Tree& tree = *TreeOf(folderPath);
    tree.FlushFolder(tree.Parts(folderPath));
}

// The held folders are open without sharing their deletion, so none on the
// way can be renamed or replaced while they are held: the path answers for
// the file in the tree.
void ProbeScratchFile(const std::string& path) { platform::ProbeScratchFile(path); }

// An empty function switches the fault off again.
void SetFlushFault(std::function<std::string(const std::string&)> fault) { FlushFault() = std::move(fault); }

// Windows takes long paths whole (the \\?\ form): the path-based answers
// hold there.
bool CanListFolder(const std::string& folderPath) { return platform::CanListFolder(folderPath); }
void ProbeReplacement(const std::string& target) { platform::ProbeReplacement(target); }

}  // namespace vsk::platform::held
