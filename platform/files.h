#pragma once
// File services the engine and the command line rely on. Everything that
// differs between Windows and POSIX (sharing, attributes, replacing a file)
// stays behind this header.
#include <cstddef>
#include <string>
#include <string_view>

namespace vsk::platform {

// True only for an existing regular file; a folder of that name is missing.
bool FileExists(const std::string& path);

// Reads a whole file. EFOpenError "Cannot open file %s" when it cannot be
// opened, EInOutError when reading fails.
std::string ReadWholeFile(const std::string& path);

// A file open for reading, closed by the destructor.
class InputFile {
public:
    explicit InputFile(const std::string& path);  // EFOpenError
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Up to `size` bytes; 0 at the end of the file. EInOutError on failure.
    std::size_t Read(char* buffer, std::size_t size);
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

// A file created (or emptied) for writing, closed by the destructor.
class OutputFile {
public:
    explicit OutputFile(const std::string& path);  // EFCreateError
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::string_view data);  // EInOutError
    void Sync();                        // flushed to the disk; EInOutError
    void Close();                       // EInOutError
    const std::string& Path() const { return path_; }

protected:
    OutputFile() = default;
    std::string path_;
    int fd_ = -1;
};

// Writes the new content of `target` into a fresh file beside it; Commit()
// flushes it to disk and renames it over `target`. Until then `target` is
// untouched, and a replacement that is dropped without Commit() removes its
// file, so a failure never leaves a half-written target.
class ReplacementFile : public OutputFile {
public:
    explicit ReplacementFile(const std::string& target);  // EFCreateError
    ~ReplacementFile();
    void Commit();  // EInOutError / EFCreateError
    const std::string& Target() const { return target_; }

private:
    std::string target_;
    bool committed_ = false;
};

// Removes a file; a missing one is no error.
void DeleteFileIfExists(const std::string& path);

}  // namespace vsk::platform
