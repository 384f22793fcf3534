#include "cli/console_text.h"

#include "language/code_page.h"
#include "language/code_page_utf8.h"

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
    std::size_t i = 0;
    while (i < bytes.size()) {
        const int length = SequenceLength(begin[i]);
        if (length > 1 && !final && CutOff(begin + i, end, length)) break;
        char32_t c;
        if (engine::NextUtf8(bytes, i, c)) {
            Append(out, static_cast<long>(c));
        } else {
            const char32_t character = engine::ToUnicode(engine::CodePage::Windows1252, begin[i]);
            Append(out, character == engine::kNoCharacter ? 0xFFFD : static_cast<long>(character));
            ++i;
        }
    }
    return i;
}

}  // namespace vsk::cli
