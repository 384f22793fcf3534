/*
 * Gives std::cout and std::cerr a buffer that writes through WriteConsoleW, but only where the
 * handle is a console; a redirected stream keeps the buffer it had. Text gathers in pending_ and
 * leaves it through WriteOut, which converts it with AppendConsoleText, once 4096 bytes are there
 * or on a flush. Output written before SetUpStandardStreams runs does not pass through these
 * buffers.
 */
#include "cli/console.h"
#include "cli/console_text.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

#include <windows.h>

namespace vsk::cli {
namespace {

// Writes what the program puts into a std::ostream to a console as wide
// text. A sequence cut between two flushes waits for its rest.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}

protected:
    // No put area is ever set, so each single character arrives here.
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) pending_.push_back(static_cast<char>(c));
        // With false, a sequence cut off at the end stays in pending_ until its next bytes are
        // appended.
        if (pending_.size() >= 4096) WriteOut(false);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending_.append(s, static_cast<std::size_t>(n));
        if (pending_.size() >= 4096) WriteOut(false);
        return n;
    }
    // The -1 makes the stream's flush set badbit.
    int sync() override { return WriteOut(true) ? 0 : -1; }

private:
    bool WriteOut(bool flush) {
        std::u16string wide;
        pending_.erase(0, AppendConsoleText(pending_, flush, wide));
        std::size_t done = 0;
        while (done < wide.size()) {
            DWORD written = 0;
            // 20000 units go out as 8192, 8192 and 3616. The loop advances by what was really
            // written, and a call that writes nothing ends it, as it would otherwise repeat
            // forever.
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
            if (!::WriteConsoleW(console_, reinterpret_cast<const wchar_t*>(wide.data()) + done, chunk, &written,
                                 nullptr) ||
                written == 0)
                return false;
            done += written;
        }
        return true;
    }

    HANDLE console_;
    std::string pending_;
};

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    // GetConsoleMode fails for files and pipes, which is what tells them from a console.
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode);
}

DWORD StdHandleOf(StandardStream stream) {
    return stream == StandardStream::Input ? STD_INPUT_HANDLE
           : stream == StandardStream::Output ? STD_OUTPUT_HANDLE
                                              : STD_ERROR_HANDLE;
}

}  // namespace

void SetUpStandardStreams() {
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    if (IsConsole(out)) {
        // Static, because the stream keeps using the buffer after this function returns.
        static ConsoleBuffer buffer(out);
        std::cout.rdbuf(&buffer);
    }
    if (IsConsole(err)) {
        static ConsoleBuffer buffer(err);
        std::cerr.rdbuf(&buffer);
    }
}

bool IsTerminal(StandardStream stream) { return IsConsole(::GetStdHandle(StdHandleOf(stream))); }

void UseBinaryMode(StandardStream stream) {
    std::FILE* file = stream == StandardStream::Input ? stdin : stream == StandardStream::Output ? stdout : stderr;
    // Flushed first, so that output already buffered is still written in the old mode.
    std::fflush(file);
    _setmode(_fileno(file), _O_BINARY);
}

}  // namespace vsk::cli
