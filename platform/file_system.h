#pragma once
// The file services of a translation run, as one small interface. What
// differs between Windows and POSIX (attributes, links and junctions, sharing,
// replacing a file) lives in the native implementation (files_posix.cpp,
// files_windows.cpp); the run sees only this. Tests put a layer that injects
// faults between the run and the native one (failing_file_system.h).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vsk::platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// True for the characters that end a folder part of a path here.
bool IsPathSeparator(char c);

// `startFolder` with a separator appended when it is not empty and does not
// end in one; empty stays empty (the current folder).
std::string StartPath(const std::string& startFolder);

// One entry of a folder listing.
struct FolderEntry {
    std::string name;
    bool directory = false;
    // Windows: the hidden attribute. POSIX: a name beginning with ".".
    bool hidden = false;
    // Windows: the system attribute. POSIX: anything that is neither a regular
    // file, a folder nor a link (devices, pipes, sockets).
    bool system = false;
    // A symbolic link; on Windows any reparse point, junctions included.
    bool link = false;
};

// Whether to go through a symbolic link at the last part of a path.
enum class Links { Follow, Refuse };

// Which file a stream read and in what state: compared before the file is
// replaced, so that a change made meanwhile by another program is not lost.
struct FileIdentity {
    bool known = false;  // false where the layer cannot tell (memory, fakes)
    std::uint64_t device = 0;
    std::uint64_t file = 0;  // inode, or the file index on Windows
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // the system's own units
    bool operator==(const FileIdentity&) const = default;
};

// No real form file comes near this size (the largest are a few megabytes):
// a bigger file is refused before it is read, so that a planted one, sparse
// and huge, cannot fill the memory.
inline constexpr std::uint64_t kLargestFormFile = 256ull << 20;

class ReadStream {
public:
    virtual ~ReadStream() = default;
    // Up to `size` bytes; 0 at the end. EInOutError on failure.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    // Closing early is allowed; the destructor closes too. EInOutError.
    virtual void Close() = 0;
    virtual const std::string& Path() const = 0;
    // The file as it was opened; unknown by default.
    virtual FileIdentity Identity() const { return {}; }
};

class WriteStream {
public:
    virtual ~WriteStream() = default;
    virtual void Write(std::string_view data) = 0;  // EInOutError
    virtual void Close() = 0;                        // EInOutError
    virtual const std::string& Path() const = 0;
};

// A temporary file of the run. What was written is read back through the
// same handle, never by opening the name again: anyone who may write the
// folder could have put another file under that name meanwhile.
class ScratchFile : public WriteStream {
public:
    // The whole content from its start; writing ends here, and the file is
    // closed when the reader is. EFOpenError "Cannot open file %s" when it
    // cannot be read back.
    virtual std::unique_ptr<ReadStream> ReadBack() = 0;
};

// A run's hold on a folder tree, released when destroyed (or when the
// process ends, however it ends).
class TreeHold {
public:
    virtual ~TreeHold() = default;
    // The folder held, as it was when the hold began (device and number);
    // unknown where the layer cannot tell or holds nothing.
    virtual FileIdentity Folder() const { return {}; }
};

// New content for an existing file. Until Commit() the target is untouched;
// a replacement destroyed without Commit() removes what it wrote.
class Replacement : public WriteStream {
public:
    // Flushes the new content to disk and puts it in the target's place.
    virtual void Commit() = 0;  // EInOutError
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // True only for an existing regular file; a folder of that name is missing.
    virtual bool FileExists(const std::string& path) = 0;

    // The entries of a folder in the order the file system yields them,
    // without "." and "..". `folderPath` is empty for the current folder or
    // ends in a separator. A folder that cannot be listed yields nothing; a
    // link at `folderPath` itself yields nothing with Links::Refuse.
    virtual std::vector<FolderEntry> ListFolder(const std::string& folderPath, Links links) = 0;
    // Whether ListFolder could open that folder: asked when a listing came
    // back empty, so that a folder the walk could not list can be named.
    // By default the machine's own answer (folder_probe.h).
    virtual bool CanListFolder(const std::string& folderPath);

    // An existing regular file opened for reading, never through a link, and
    // on Windows shared with nobody. EFOpenError "Cannot open file %s".
    virtual std::unique_ptr<ReadStream> OpenForReading(const std::string& path) = 0;

    // A scratch file made anew (an existing file of that name is removed),
    // created exclusively, readable and writable by its owner alone: never
    // through a link, regular files only. EFCreateError "Cannot create file %s".
    // In a held tree the file made last under the name may be emptied and
    // given again instead, when that name still leads to it alone and its
    // streams are all gone: the same to its user, and cheaper form after form.
    virtual std::unique_ptr<ScratchFile> CreateScratchFile(const std::string& path) = 0;

    // Starts replacing `target`: a new file created exclusively beside it,
    // named so that IsReplacementLeftover() knows it, that gets the target's
    // owner, permissions and the rest of what describes it. A read-only
    // target (Windows: the read-only attribute; POSIX: no write permission
    // for the owner) is refused even where the process could replace it, and
    // so is a file with more than one name. EFCreateError "Cannot create file
    // %s" naming the target. When `asRead` is known, Commit() replaces the
    // target only while it is still that file in that state (EFileChanged).
    virtual std::unique_ptr<Replacement> BeginReplacement(const std::string& target, const FileIdentity& asRead) = 0;

    // Removes a file; a missing one is no error and nothing is reported.
    virtual void DeleteFile(const std::string& path) = 0;

    // Holds the folder tree at `folderPath` (empty: the current folder) for
    // a run until the hold is destroyed. With `exclusive`, a second hold of
    // the same folder, by this or another process, is refused at once with
    // EFolderInUse. While it is held, every path below it is reached through
    // open folder handles, with no link followed at any depth; a folder on
    // the way that is moved or replaced by a link stops the work with
    // EFolderChanged. A missing folder is held as empty. The default holds
    // nothing.
    virtual std::unique_ptr<TreeHold> HoldTree(const std::string& folderPath, bool exclusive);

    // Holds the folder a command writes its own files in (the preview's
    // site) until the hold is destroyed, made where it is missing. It is
    // reached with no link followed, at it or on the way to it, but for a
    // link that lies in a folder nobody but root and the caller may write
    // (or, in a sticky folder, a link of theirs): such a link is the
    // system's or the caller's own, any other may have been planted. Below
    // it every path is reached as in HoldTree: through open folder handles,
    // no link followed at any depth, a folder moved or replaced meanwhile
    // stopping the work with EFolderChanged. Run by root, a folder on the
    // way, or the folder itself, that other users may write without the
    // sticky bit is refused: they could put their own files in place of
    // root's there. EFCreateError naming the folder and why. The default
    // holds nothing.
    virtual std::unique_ptr<TreeHold> HoldOutputFolder(const std::string& folderPath);

    // A folder in a held output folder, made where it is missing; one there
    // already is taken when it is a folder (a link is refused), and for
    // root only where no other user may write it without the sticky bit.
    // EFCreateError.
    virtual void MakeFolder(const std::string& folderPath);

    // A file of the command's own, written anew: its content goes to a new
    // file beside it (named as a replacement's new file), created
    // exclusively and never through a link, and Commit() puts it in the
    // place of whatever file or link had the name, following none (a folder
    // there is refused). Until then nothing under the name changes; dropped
    // without Commit(), the new file is removed. EFCreateError.
    virtual std::unique_ptr<Replacement> BeginNewFile(const std::string& path);

    // Removes `path` only where it is the process's own: a regular file of
    // one name that the process's user owns, in a folder of theirs (on
    // Windows: a file of one name that is no link). True when it was
    // removed; anything else is left as it is, and nothing is reported.
    virtual bool DeleteOwnFile(const std::string& path);

    // Makes the replacements done in the folder `folderPath` last through a
    // power cut (the folder's own entries flushed to the disk). EInOutError.
    virtual void FlushFolder(const std::string& folderPath);

    // For a dry run, which must say where a run would stop without creating
    // anything: raise the EFCreateError that CreateScratchFile(path) or
    // BeginReplacement(target) would raise as far as it can be told without
    // creating a file (a link, not a regular file, read-only, a folder we
    // may not write). A layer that cannot tell raises nothing.
    virtual void ProbeScratchFile(const std::string& path);
    virtual void ProbeReplacement(const std::string& target);
};

// The real file system of this machine.
FileSystem& NativeFileSystem();

// The name of a replacement's new file for a target named `targetName` with
// a random ten-character `tag`: the target's name, ".vsknew-" and the tag. A
// replacement that was interrupted leaves such a file beside its target;
// IsReplacementLeftover() recognises the name and gives the target's name.
std::string ReplacementName(std::string_view targetName, std::string_view tag);
// ReplacementName with a fresh random tag, as every replacement takes.
std::string NewReplacementName(std::string_view targetName);
bool IsReplacementLeftover(std::string_view name, std::string_view* targetName = nullptr);

}  // namespace vsk::platform
