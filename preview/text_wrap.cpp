#include "preview/text_wrap.h"

#include <array>

namespace vsk::preview {
namespace {

// One paragraph (no line breaks in it) broken into lines as DrawText breaks
// a left-aligned text: as many characters as fit; where the next one does
// not, back to the last blank, the line keeping that blank and the next line
// starting after it and after one more blank, if one follows; a word with no
// blank before it that fits is broken after its last character that fits,
// one character at least.
void WrapParagraph(std::string_view text, const std::array<int, 256>& advance, int width,
                   std::vector<std::string>& lines) {
    std::size_t pos = 0;
    for (;;) {
        std::size_t fit = 0;
        int used = 0;
        while (pos + fit < text.size()) {
            int next = used + advance[static_cast<unsigned char>(text[pos + fit])];
            if (next > width) break;
            used = next;
            ++fit;
        }
        if (pos + fit == text.size()) {
            lines.emplace_back(text.substr(pos));
            return;
        }
        std::string_view rest = text.substr(pos);
        std::size_t length = 0;  // of this line
        std::size_t consumed = 0;
        bool wordFits = fit > 0;
        std::size_t p = fit;  // the first character that does not fit
        if (wordFits) {
            if (rest[p] == ' ') {
                // The word before it just fitted.
                length = p;
            } else {
                while (p > 0 && rest[--p] != ' ') {
                }
                wordFits = rest[p] == ' ';
                length = p + 1;
            }
        }
        if (wordFits) {
            consumed = length;
            if (length < rest.size() && rest[length] == ' ') ++consumed;
        } else {
            length = consumed = fit > 0 ? fit : 1;
        }
        lines.emplace_back(rest.substr(0, length));
        pos += consumed;
        if (pos >= text.size()) return;
    }
}

}  // namespace

std::vector<std::string> WrapLines(TextMeasure& measure, const FontSpec& font, std::string_view text, int width) {
    // Widths add up character by character (GDI measures without kerning),
    // so each byte is measured once.
    std::array<int, 256> advance{};
    std::array<bool, 256> known{};
    for (char ch : text) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (!known[b]) {
            advance[b] = measure.LineWidth(font, std::string_view(&ch, 1));
            known[b] = true;
        }
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        std::string_view paragraph = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        WrapParagraph(paragraph, advance, width, lines);
        if (end == std::string_view::npos) break;
        // CR LF is one line break; a lone CR or LF is one too.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
        // A line break at the very end starts no further line.
        if (start == text.size()) break;
    }
    return lines;
}

}  // namespace vsk::preview
