#pragma once
// The native file services: the same on every system to their callers, built
// from files_posix.cpp or files_windows.cpp. The run reaches them through the
// FileSystem interface (file_system.h); the command line and the conversions'
// tools use them directly.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace vsk::platform {

// True only for an existing regular file; a folder of that name is missing.
bool FileExists(const std::string& path);

// Reads a whole file. EFOpenError "Cannot open file %s" when it cannot be
// opened, EInOutError when reading fails.
std::string ReadWholeFile(const std::string& path);

// See FileSystem::ListFolder.
std::vector<FolderEntry> ListFolder(const std::string& folderPath, Links links);

// A regular file open for reading, closed by the destructor. With
// Links::Refuse a link at `path` is not followed and fails to open.
class InputFile : public ReadStream {
public:
    explicit InputFile(const std::string& path, Links links = Links::Follow);  // EFOpenError
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Up to `size` bytes; 0 at the end of the file. EInOutError on failure.
    std::size_t Read(char* buffer, std::size_t size) override;
    void Close() override;
    const std::string& Path() const override { return path_; }

    // Takes over an open handle (a scratch file read back).
    InputFile(std::string path, std::intptr_t handle) : path_(std::move(path)), handle_(handle) {}

    // From here on the file ends, for its reader, at `size` (the size found
    // when it was opened): a file that holds more by then grew after the
    // open, and Read() calls `grew` with its size now, which throws. Its
    // owner could extend it without end while it is read; no byte past
    // `size` is ever taken.
    void EndAt(std::uint64_t size, std::function<void(std::uint64_t sizeNow)> grew);
    // The file's size now; EInOutError when the system cannot tell.
    std::uint64_t SizeNow() const;

private:
    std::size_t ReadSome(char* buffer, std::size_t size);  // the system's read

    std::string path_;
    std::intptr_t handle_ = -1;  // a file descriptor, or a HANDLE on Windows
    std::uint64_t end_ = ~std::uint64_t{0};
    std::uint64_t done_ = 0;
    std::function<void(std::uint64_t)> grew_;
};

// Reads a whole file of at most `largest` bytes, and no more than the size
// found when it was opened: a bigger file is refused before it is read
// (EFOpenError "Cannot open file %s: <why>", `why` given the size it has);
// one that grows past that size while it is read, likewise with its size
// then, or, within the limit, with `why` given no size (0).
std::string ReadWholeFile(const std::string& path, std::uint64_t largest,
                          const std::function<std::string(std::uint64_t size)>& why);

// The refusal of a form that holds more than any form file: "larger than
// 256 MB, which no form file is".
std::string LargerThanAnyForm();

// A form read no further than `size`, its size at the open: one that grew
// past the limit meanwhile is refused as a bigger one is at the open, one
// that grew within it as changed by another program (EFileChanged).
void EndAtSizeAsOpened(InputFile& form, std::uint64_t size);

// A file created (or emptied) for writing, closed by the destructor. With
// Links::Refuse an existing file is replaced by a new one, and only when it
// is a regular file: never written through a link or into another name of a
// file elsewhere; that new one is created exclusively, open for reading too,
// and readable by its owner alone (a scratch file).
class OutputFile : public WriteStream {
public:
    explicit OutputFile(const std::string& path, Links links = Links::Follow);  // EFCreateError
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::string_view data) override;  // EInOutError
    void Sync();                                  // flushed to the disk; EInOutError
    void Close() override;                        // EInOutError
    const std::string& Path() const override { return path_; }

protected:
    OutputFile() = default;
    std::string path_;
    std::intptr_t handle_ = -1;
};

// A scratch file outside any held tree (see FileSystem::CreateScratchFile):
// made as OutputFile makes it with Links::Refuse, and read back through its
// own handle.
class ScratchOutputFile : public OutputFile {
public:
    explicit ScratchOutputFile(const std::string& path) : OutputFile(path, Links::Refuse) {}
    // From the start; the handle goes to the reader. EFOpenError.
    std::unique_ptr<InputFile> ReadBack();
};

// Writes the new content of `target` into a fresh file beside it (named by
// ReplacementName, created exclusively, never through a link, with the
// target's permission bits); Commit() flushes it to disk and renames it over
// `target`. Until then `target` is untouched, and a replacement dropped without
// Commit() removes its file, so a failure never leaves a half-written target.
// A target that is read-only, a link or not a regular file is refused with
// EFCreateError "Cannot create file %s" naming the target.
// A missing target is refused too (a form that vanished is not made anew),
// unless the caller asks for it to be created (an output file of a command).
class ReplacementFile : public OutputFile {
public:
    enum class IfMissing { Refuse, Create };
    explicit ReplacementFile(const std::string& target,
                             IfMissing ifMissing = IfMissing::Refuse);  // EFCreateError
    ~ReplacementFile() override;
    void Commit();  // EInOutError
    const std::string& Target() const { return target_; }

private:
    std::string target_;
    bool committed_ = false;
};

// Removes a file; a missing one is no error.
void DeleteFileIfExists(const std::string& path);

// Raise the EFCreateError that OutputFile(path, Links::Refuse), or
// ReplacementFile(target), would raise, as far as can be told without
// creating anything. See FileSystem::ProbeScratchFile.
void ProbeScratchFile(const std::string& path);
void ProbeReplacement(const std::string& target);

}  // namespace vsk::platform
