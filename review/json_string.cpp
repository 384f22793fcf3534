/*
 * Builds JSON string literals from byte strings in two ways that differ in the bytes from 0x80 up:
 * JsonString escapes them one by one, while JsonText copies whole UTF-8 characters and escapes the
 * bytes that form none. Both leave the bytes below 0x80 to AppendAscii.
 */
#include "review/json_string.h"

#include "language/code_page_utf8.h"

namespace vsk::engine {

namespace {

const char kHex[] = "0123456789abcdef";

// An ASCII byte as JSON writes it inside a string: its short escape, \u00XX
// for the other controls and DEL, else itself.
void AppendAscii(std::string& out, unsigned char c) {
    switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
    }
}

}  // namespace

std::string JsonString(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 2);
    out += '"';
    for (char ch : bytes) {
        // Where char is signed, 0xE6 would be negative: it would fail the test against 0x80 and
        // give a wrong index into kHex.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            AppendAscii(out, c);
        }
    }
    out += '"';
    return out;
}

std::string JsonText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            std::size_t next = i;
            char32_t character;
            if (NextUtf8(text, next, character)) {
                out.append(text.substr(i, next - i));
                i = next;
            } else {
                out += "\\udc";
                out += kHex[c >> 4];
                out += kHex[c & 15];
                ++i;
            }
            continue;
        }
        ++i;
        AppendAscii(out, c);
    }
    out += '"';
    return out;
}

}  // namespace vsk::engine
