/*
 * Sends text to a real console as UTF-16 and to any other destination as unchanged bytes.
 */
#include "platform/console_text.h"

#include <algorithm>
#include <iostream>
#include <string>

#include <windows.h>

#include "platform/windows_text.h"

namespace vsk::platform {

void WriteText(std::ostream& stream, std::string_view utf8) {
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails for a file or a pipe, so redirected standard output falls through to
    // the byte write below.
    if (&stream == &std::cout && out != INVALID_HANDLE_VALUE && out != nullptr && ::GetConsoleMode(out, &mode)) {
        // WriteConsoleW bypasses the stream's buffer, so text already waiting there must go out
        // first to keep the order.
        stream.flush();
        const std::wstring wide = WideText(std::string(utf8));
        // In pieces: old consoles refuse very long writes.
        constexpr std::size_t kPiece = 8192;
        bool written = true;
        for (std::size_t at = 0; at < wide.size() && written; at += kPiece) {
            const DWORD n = static_cast<DWORD>(std::min(kPiece, wide.size() - at));
            DWORD done = 0;
            written = ::WriteConsoleW(out, wide.data() + at, n, &done, nullptr) && done == n;
        }
        if (written) return;
        stream.setstate(std::ios::badbit);  // reported as a failed write of the standard output
        return;
    }
    stream.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
}

}  // namespace vsk::platform
