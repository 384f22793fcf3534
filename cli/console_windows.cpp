#include "cli/console.h"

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

// Length of the UTF-8 sequence that `lead` begins; 0 for a byte that begins
// none.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The code point of the complete, well-formed sequence at `s` of `length`
// bytes; -1 when it is not one (a stray byte, an overlong form, a surrogate).
long Decode(const unsigned char* s, int length) {
    long c = length == 1 ? s[0] : length == 2 ? s[0] & 0x1F : length == 3 ? s[0] & 0x0F : s[0] & 0x07;
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80) return -1;
        c = (c << 6) | (s[i] & 0x3F);
    }
    static const long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
    return c;
}

void AppendCodePoint(std::wstring& out, long c) {
    if (c < 0x10000) {
        out.push_back(static_cast<wchar_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
    }
}

wchar_t Windows1252(unsigned char byte) {
    wchar_t w = L'?';
    const char c = static_cast<char>(byte);
    ::MultiByteToWideChar(1252, 0, &c, 1, &w, 1);
    return w;
}

// Writes what the program puts into a std::ostream to a console as wide
// text. A sequence cut between two flushes waits for its rest.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) pending_.push_back(static_cast<char>(c));
        if (pending_.size() >= 4096) WriteOut(false);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending_.append(s, static_cast<std::size_t>(n));
        if (pending_.size() >= 4096) WriteOut(false);
        return n;
    }
    int sync() override { return WriteOut(true) ? 0 : -1; }

private:
    bool WriteOut(bool flush) {
        std::wstring wide;
        const auto* s = reinterpret_cast<const unsigned char*>(pending_.data());
        const std::size_t size = pending_.size();
        std::size_t i = 0;
        while (i < size) {
            const int length = SequenceLength(s[i]);
            if (length > 1 && i + length > size && !flush) break;  // the rest comes later
            const long c = length == 0 || i + length > size ? -1 : Decode(s + i, length);
            if (c < 0) {
                wide.push_back(Windows1252(s[i]));
                ++i;
            } else {
                AppendCodePoint(wide, c);
                i += static_cast<std::size_t>(length);
            }
        }
        pending_.erase(0, i);
        std::size_t done = 0;
        while (done < wide.size()) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
            if (!::WriteConsoleW(console_, wide.data() + done, chunk, &written, nullptr) || written == 0) return false;
            done += written;
        }
        return true;
    }

    HANDLE console_;
    std::string pending_;
};

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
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
    std::fflush(file);
    _setmode(_fileno(file), _O_BINARY);
}

}  // namespace vsk::cli
