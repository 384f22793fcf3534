#include "engine/name_escaping.h"

namespace vsk::engine {
namespace {

void AppendHex(unsigned char c, std::string& out) {
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
}

// The length of the well-formed UTF-8 character at the start of `s`, and its
// code point; 0 when the first byte begins none (a stray continuation byte,
// an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8Character(std::string_view s, char32_t& code) {
    const unsigned char b0 = static_cast<unsigned char>(s[0]);
    std::size_t length;
    char32_t least;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, code = b0 & 0x1F, least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, code = b0 & 0x0F, least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, code = b0 & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Characters that a terminal or a viewer does not show as themselves.
bool Invisible(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string EscapeName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            out += "\\n", ++i;
        } else if (c == '\r') {
            out += "\\r", ++i;
        } else if (c == '\t') {
            out += "\\t", ++i;
        } else if (c < 0x80) {
            AppendHex(c, out), ++i;
        } else {
            char32_t code = 0;
            std::size_t length = Utf8Character(name.substr(i), code);
            if (length == 0) {
                AppendHex(c, out), ++i;
            } else if (Invisible(code)) {
                for (std::size_t k = 0; k < length; ++k) AppendHex(static_cast<unsigned char>(name[i + k]), out);
                i += length;
            } else {
                out.append(name.substr(i, length));
                i += length;
            }
        }
    }
    return out;
}

}  // namespace vsk::engine
