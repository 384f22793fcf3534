#include "cli/console_text.h"

#include "engine/code_page.h"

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

// The code point of the well-formed sequence at `s` of `length` bytes; -1
// when it is not one (a byte that does not continue it, an overlong form, a
// surrogate, beyond U+10FFFF).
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

// True when the bytes from `s` to `end` could begin a sequence of `length`:
// its rest has not come yet.
bool CutOff(const unsigned char* s, const unsigned char* end, int length) {
    if (end - s >= length) return false;
    for (const unsigned char* p = s + 1; p < end; ++p)
        if ((*p & 0xC0) != 0x80) return false;
    return true;
}

void Append(std::u16string& out, long c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

}  // namespace

std::size_t AppendConsoleText(std::string_view bytes, bool final, std::u16string& out) {
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = begin + bytes.size();
    const unsigned char* s = begin;
    while (s < end) {
        const int length = SequenceLength(*s);
        if (length > 1 && !final && CutOff(s, end, length)) break;
        const long c = length == 0 || end - s < length ? -1 : Decode(s, length);
        if (c >= 0) {
            Append(out, c);
            s += length;
        } else {
            const char32_t character = engine::ToUnicode(engine::CodePage::Windows1252, *s);
            Append(out, character == engine::kNoCharacter ? 0xFFFD : static_cast<long>(character));
            ++s;
        }
    }
    return static_cast<std::size_t>(s - begin);
}

}  // namespace vsk::cli
