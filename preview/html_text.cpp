/*
 * Both functions build a UTF-8 string in which the five markup characters are escaped. HtmlText
 * converts byte by byte from a given code page; HtmlEscape keeps valid UTF-8 and falls back to
 * Windows-1252 for single bytes.
 */
#include "preview/html_text.h"

#include "language/code_page_utf8.h"

namespace vsk::preview {
namespace {

// Returns false without touching `out` when `c` needs no escape; the caller then appends it.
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

}  // namespace

std::string HtmlText(std::string_view text, engine::CodePage codePage) {
    std::string out;
    out.reserve(text.size() + 16);
    for (char ch : text) {
        // Where char is signed, a byte from 0x80 up would be negative and pass the ASCII test
        // below.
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
        std::size_t next = i;
        char32_t c = 0;
        if (b < 0x80) {
            if (!AppendEscaped(out, b)) out += utf8[i];
            ++i;
        } else if (engine::NextUtf8(utf8, next, c)) {
            // Only strict UTF-8 goes into a page as it is: an overlong form,
            // a surrogate or a lead byte of nothing is a byte of a name.
            out.append(utf8.substr(i, next - i));
            i = next;
        } else {
            // Only one byte is consumed, and decoding starts afresh at the next: E0 80 80 becomes
            // three characters, U+00E0 and twice U+20AC.
            const char32_t c = engine::ToUnicode(engine::CodePage::Windows1252, b);
            out += engine::Utf8Of(c == engine::kNoCharacter ? U'\uFFFD' : c);
            ++i;
        }
    }
    return out;
}

}  // namespace vsk::preview
