/*
 * Makes a name printable in one pass from left to right, copying what shows as itself and writing
 * control characters, stray bytes and invisible characters as escapes, byte by byte.
 */
#include "review/name_escaping.h"

#include "language/code_page_utf8.h"

namespace vsk::engine {
namespace {

// The byte is unsigned so that both indexes stay within 0 to 15: E2 gives digits 14 and 2, written
// \xe2.
void AppendHex(unsigned char c, std::string& out) {
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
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
            std::size_t next = i;
            // Decoding moves a copy of the position, so a failure costs just one byte: for E2 82
            // before ".DFM", E2 is escaped, then 82 is tried and escaped by itself.
            if (!NextUtf8(name, next, code)) {
                AppendHex(c, out), ++i;
            } else if (Invisible(code)) {
                for (; i < next; ++i) AppendHex(static_cast<unsigned char>(name[i]), out);
            } else {
                out.append(name.substr(i, next - i));
                i = next;
            }
        }
    }
    return out;
}

}  // namespace vsk::engine
