#include "review/source_words.h"

#include <string>

namespace vsk::engine {
namespace {

// What Python's str.split() takes for blanks.
bool IsBlank(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// pocount's punctuation: the common marks, quotes, inverted marks and the
// few others a form's code page can hold.
bool IsPunctuation(char32_t c) {
    static constexpr std::u32string_view kMarks =
        U".,;:!?-@#$%^*_()[]{}/\\'`\"<>"
        U"\u2018\u2019\u201B\u201C\u201D\u201E\u201F\u2032\u2033\u2034\u2035\u2036\u2037\u2039\u203A\u00AB\u00BB"
        U"\u00BF\u00A1\u060C\u061F\u061B\u00F7"
        U"\u2026\u00B1\u00B0\u00B9\u00B2\u00B3\u00B7\u00A9\u00AE\u00D7\u00A3\u00A5\u20AC";
    return kMarks.find(c) != std::u32string_view::npos;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

std::size_t SourceWords(std::string_view text, CodePage codePage) {
    std::u32string chars;
    chars.reserve(text.size());
    for (char ch : text) {
        const char32_t c = ToUnicode(codePage, static_cast<unsigned char>(ch));
        chars.push_back(c == kNoCharacter ? static_cast<unsigned char>(ch) : c);
    }
    // A full stop between two characters that are no digits, with them, is
    // a blank (left to right, as a regular expression replaces).
    std::u32string spaced;
    spaced.reserve(chars.size());
    for (std::size_t i = 0; i < chars.size();) {
        if (i + 2 < chars.size() && !IsDigit(chars[i]) && chars[i + 1] == U'.' && !IsDigit(chars[i + 2])) {
            spaced.push_back(U' ');
            i += 3;
        } else {
            spaced.push_back(chars[i++]);
        }
    }
    std::size_t words = 0;
    for (std::size_t i = 0; i < spaced.size();) {
        while (i < spaced.size() && IsBlank(spaced[i])) ++i;
        bool word = false;
        for (; i < spaced.size() && !IsBlank(spaced[i]); ++i) word |= !IsPunctuation(spaced[i]);
        words += word;
    }
    return words;
}

}  // namespace vsk::engine
