#pragma once
// Text as UTF-16 bytes, for the tests of language files saved so: with the
// byte-order mark Notepad writes, or without it, as some tools save it.
#include <string>
#include <string_view>

namespace vsk::test {

inline std::string Utf16Bytes(std::u16string_view text, bool littleEndian, bool withMark = true) {
    std::string out = !withMark ? "" : littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        out += littleEndian ? lo : hi;
        out += littleEndian ? hi : lo;
    }
    return out;
}

}  // namespace vsk::test
