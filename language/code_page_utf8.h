#pragma once
// Texts of the forms and of a language file, which are bytes of a Windows
// ANSI code page, as UTF-8 for people and tools that read Unicode.
#include <optional>
#include <string>
#include <string_view>

#include "language/code_page.h"

namespace vsk::engine {

// Each byte as the character it stands for in `codePage`; a byte the code
// page leaves undefined becomes the control character of its value
// (U+0081 for 0x81), as Windows converts it, so nothing is lost.
std::string CodePageToUtf8(std::string_view bytes, CodePage codePage);

// UTF-8 text as bytes of `codePage`, the way back of CodePageToUtf8 (the
// control characters that stand for bytes the code page leaves undefined
// become those bytes); nothing where the text is no valid UTF-8 or holds a
// character the code page cannot, which `missing` then names (U+FFFD for
// damaged UTF-8).
std::optional<std::string> Utf8ToCodePage(std::string_view utf8, CodePage codePage, char32_t* missing = nullptr);

// The character `c` in UTF-8.
std::string Utf8Of(char32_t c);

inline bool IsUtf8Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// One character of strict UTF-8 at `i` (no overlong forms, no surrogates,
// nothing above U+10FFFF); false, `i` unmoved, when there is none.
inline bool NextUtf8(std::string_view s, std::size_t& i, char32_t& c) {
    const unsigned char b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        c = b0;
        ++i;
        return true;
    }
    std::size_t n;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2, min = 0x80, c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3, min = 0x800, c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4, min = 0x10000, c = b0 & 0x07;
    } else {
        return false;
    }
    if (s.size() - i < n) return false;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if (!IsUtf8Continuation(b)) return false;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += n;
    return true;
}

}  // namespace vsk::engine
