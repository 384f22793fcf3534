#include "preview/html_text.h"

#include "engine/code_page_utf8.h"

namespace vsk::preview {
namespace {

bool AppendEscaped(std::string& out, char32_t c) {
    switch (c) {
        case '&': out += "&amp;"; return true;
        case '<': out += "&lt;"; return true;
        case '>': out += "&gt;"; return true;
        case '"': out += "&quot;"; return true;
        case '\'': out += "&#39;"; return true;
        default: return false;
    }
}

// The length of the UTF-8 sequence at `i`, or 0 when there is none.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    std::size_t n = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

std::string HtmlText(std::string_view text, engine::CodePage codePage) {
    std::string out;
    out.reserve(text.size() + 16);
    for (char ch : text) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            if (!AppendEscaped(out, b)) out += ch;
            continue;
        }
        const char32_t c = engine::ToUnicode(codePage, b);
        out += engine::Utf8Of(c == engine::kNoCharacter ? U'\uFFFD' : c);
    }
    return out;
}

std::string HtmlEscape(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 16);
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            if (!AppendEscaped(out, b)) out += utf8[i];
            ++i;
        } else if (std::size_t n = Utf8Length(utf8, i)) {
            out.append(utf8.substr(i, n));
            i += n;
        } else {
            const char32_t c = engine::ToUnicode(engine::CodePage::Windows1252, b);
            out += engine::Utf8Of(c == engine::kNoCharacter ? U'\uFFFD' : c);
            ++i;
        }
    }
    return out;
}

}  // namespace vsk::preview
