/*
 * Gives a command one way to read IN and one to write OUT, whether the name is a path or "-". The
 * constructors of CommandInput and CommandOutput choose once: a path gets a file object, "-"
 * leaves that pointer null, and later calls branch on it. CheckInputAndOutput only compares and
 * reports, so it belongs before OUT is opened. After the last Write a command must call Commit, or
 * a file OUT does not get the new content.
 */
#include "cli/standard_streams.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "cli/console.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/same_file.h"

namespace vsk::cli {
namespace {

// The program's own standard streams, not a test's string streams.
bool IsProgramOutput(const std::ostream& out) { return &out == &std::cout; }

std::size_t ReadStandardInput(char* buffer, std::size_t size) {
    // fread gives 0 at the end of input and on an error alike; the error flag tells them apart.
    // Bytes that arrive before an error are still returned.
    const std::size_t got = std::fread(buffer, 1, size, stdin);
    if (got == 0 && std::ferror(stdin)) throw EInOutError("Cannot read standard input.");
    return got;
}

}  // namespace

int CheckInputAndOutput(const Command& command, Streams io, const std::string& in, const std::string& out,
                        OutputKind kind) {
    // "-" is no path, so it is never compared with a file.
    if (!IsStandardStream(in) && !IsStandardStream(out) && platform::SameFile(in, out))
        return UsageError(command, io, "OUT (" + out + ") is the same file as " + in +
                                           ", whose content it would replace; nothing is written");
    if (kind == OutputKind::Binary && IsStandardStream(out) && IsProgramOutput(io.out) &&
        IsTerminal(StandardStream::Output))
        return UsageError(command, io,
                          "OUT is standard output, a terminal: a form file is binary; send it into a file "
                          "(> FORM.DFM) or a pipe");
    return kSuccess;
}

bool IsTerminalOutput(const std::string& out, Streams io) {
    return IsStandardStream(out) && IsProgramOutput(io.out) && IsTerminal(StandardStream::Output);
}

std::string ReadInput(const std::string& path) {
    if (!IsStandardStream(path)) return platform::ReadWholeFile(path);
    UseBinaryMode(StandardStream::Input);
    std::string content;
    char buffer[64 * 1024];
    while (std::size_t got = ReadStandardInput(buffer, sizeof buffer)) content.append(buffer, got);
    return content;
}

CommandInput::CommandInput(const std::string& path) : path_(path) {
    if (IsStandardStream(path))
        UseBinaryMode(StandardStream::Input);
    else
        file_ = std::make_unique<platform::InputFile>(path);
}

CommandInput::~CommandInput() = default;

std::size_t CommandInput::Read(char* buffer, std::size_t size) {
    const std::size_t n = file_ ? file_->Read(buffer, size) : ReadStandardInput(buffer, size);
    constexpr std::size_t kHead = 64;
    // Only the room left is filled: reads of 40 and then 100 bytes add 40 and 24.
    if (head_.size() < kHead) head_.append(buffer, std::min(n, kHead - head_.size()));
    return n;
}

void CommandInput::Close() {
    if (file_) file_->Close();
}

CommandOutput::CommandOutput(const std::string& path, Streams io) : path_(path) {
    if (IsStandardStream(path)) {
        stream_ = &io.out;
        if (IsProgramOutput(io.out)) {
            // Text already buffered goes out before the stream's mode changes.
            io.out.flush();
            UseBinaryMode(StandardStream::Output);
        }
    } else {
        file_ = std::make_unique<platform::ReplacementFile>(path, platform::ReplacementFile::IfMissing::Create);
    }
}

CommandOutput::~CommandOutput() = default;

void CommandOutput::Write(std::string_view data) {
    if (file_)
        file_->Write(data);
    else
        stream_->write(data.data(), static_cast<std::streamsize>(data.size()));
}

void CommandOutput::Commit() {
    // For standard output this only flushes: bytes written earlier may already have reached the
    // reader and cannot be withheld.
    if (file_)
        file_->Commit();
    else
        stream_->flush();
}

}  // namespace vsk::cli
