/*
 * Converts whole texts between code page bytes and UTF-8, one character at a time. Both directions
 * pair a byte the code page leaves undefined with the control character of the same value, so that
 * rule has to be changed in both or the round trip breaks.
 */
#include "language/code_page_utf8.h"

namespace vsk::engine {

std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string CodePageToUtf8(std::string_view bytes, CodePage codePage) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
            continue;
        }
        char32_t c = ToUnicode(codePage, b);
        out += Utf8Of(c == kNoCharacter ? char32_t{b} : c);
    }
    return out;
}

std::optional<std::string> Utf8ToCodePage(std::string_view utf8, CodePage codePage, char32_t* missing) {
    std::string out;
    // No step here, because NextUtf8 moves `i` past what it read.
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c;
        if (!NextUtf8(utf8, i, c)) {
            if (missing) *missing = 0xFFFD;
            return std::nullopt;
        }
        // Must precede FromUnicode, which refuses these characters. In Windows-1251, U+00E4 is not
        // caught here, since byte 0xE4 is defined there as another letter.
        if (c >= 0x80 && c < 0x100 && ToUnicode(codePage, static_cast<unsigned char>(c)) == kNoCharacter) {
            out += static_cast<char>(c);
            continue;
        }
        const std::optional<unsigned char> b = FromUnicode(codePage, c);
        if (!b) {
            if (missing) *missing = c;
            return std::nullopt;
        }
        out += static_cast<char>(*b);
    }
    return out;
}

}  // namespace vsk::engine
