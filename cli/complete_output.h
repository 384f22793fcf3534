#pragma once
// The output file of a subcommand: OUT appears only complete. A replacement
// takes the place of an existing file only, so a new OUT is first made empty,
// and removed again unless the replacement is committed; an existing OUT keeps
// its content until then.
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace vsk::cli {

class CompleteOutput {
public:
    explicit CompleteOutput(const std::string& path);  // EFCreateError
    ~CompleteOutput();
    CompleteOutput(const CompleteOutput&) = delete;
    CompleteOutput& operator=(const CompleteOutput&) = delete;

    platform::ReplacementFile& File() { return *file_; }
    void Commit();

private:
    std::string path_;
    bool created_ = false;
    bool committed_ = false;
    std::optional<platform::ReplacementFile> file_;
};

// All of `data` as the content of `path`, or no change at all.
void WriteCompleteOutput(const std::string& path, std::string_view data);

}  // namespace vsk::cli
