#pragma once
// "-" for standard input or output in the commands that take IN and OUT
// (totext, tobinary, translate-text), so that `vsktrans totext FORM.DFM - |
// less` works; and the checks made before such a command writes anything.
#include <memory>
#include <string>
#include <string_view>

#include "cli/cli.h"
#include "language/text_lines.h"

namespace vsk::platform {
class InputFile;
class ReplacementFile;
}  // namespace vsk::platform

namespace vsk::cli {

inline constexpr const char* kStandardStreamName = "-";

inline bool IsStandardStream(const std::string& path) { return path == kStandardStreamName; }

enum class OutputKind { Text, Binary };

// The usage error for an input `in` and OUT that are one file (through
// whatever spelling or link: the output would replace what it is made from)
// or for binary output to standard output that is a terminal; 0 when neither.
int CheckInputAndOutput(const Command& command, Streams io, const std::string& in, const std::string& out,
                        OutputKind kind);

// True when `out` is "-" and the program's standard output, a terminal (a
// person reads it there), not a file, a pipe or a test's stream.
bool IsTerminalOutput(const std::string& out, Streams io);

// The whole of IN: a file, or standard input for "-".
std::string ReadInput(const std::string& path);

// IN read piece by piece: a file (open until Close()), or standard input.
class CommandInput final : public engine::ByteSource {
public:
    explicit CommandInput(const std::string& path);  // EFOpenError
    ~CommandInput() override;
    std::size_t Read(char* buffer, std::size_t size) override;
    const std::string& Name() const override { return path_; }
    void Close();
    // Its first bytes read so far (at most 64): what a failure's message
    // says the input looks like.
    std::string_view Head() const { return head_; }

private:
    std::string path_;
    std::unique_ptr<platform::InputFile> file_;
    std::string head_;
};

// OUT: standard output for "-" (written as it comes), else a file that is
// replaced only by the complete result at Commit() and left as it was when
// the command fails before.
class CommandOutput final : public engine::ByteSink {
public:
    CommandOutput(const std::string& path, Streams io);  // EFCreateError
    ~CommandOutput() override;
    void Write(std::string_view data) override;
    const std::string& Name() const override { return path_; }
    void Commit();

private:
    std::string path_;
    std::ostream* stream_ = nullptr;
    std::unique_ptr<platform::ReplacementFile> file_;
};

}  // namespace vsk::cli
