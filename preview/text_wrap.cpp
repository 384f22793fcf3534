#include "preview/text_wrap.h"

#include <array>

namespace vsk::preview {
namespace {

// One paragraph (no line breaks in it) broken into lines as DrawText with
// DT_WORDBREAK breaks a left-aligned text. A line may end only where a word
// follows blanks, and keeps those blanks: so a word stays on a line only
// when the blanks after it fit too. As many characters as fit are taken;
// where the next one begins a word, the line ends there; else it ends at the
// last place before it where a word begins. A word with no such place
// before it stays whole on its line, wider than the box (the label cuts
// it), and one blank after it goes; an edit control (`breakWithinWord`)
// breaks it instead after its last character that fits, one at least.
void WrapParagraph(std::string_view text, const std::array<int, 256>& advance, int width, bool breakWithinWord,
                   std::vector<std::string>& lines) {
    std::size_t pos = 0;
    for (;;) {
        const std::string_view rest = text.substr(pos);
        std::size_t fit = 0;
        int used = 0;
        while (fit < rest.size()) {
            int next = used + advance[static_cast<unsigned char>(rest[fit])];
            if (next > width) break;
            used = next;
            ++fit;
        }
        if (fit == rest.size()) {
            lines.emplace_back(rest);
            return;
        }
        // A line may end before k: a word begins there after a blank.
        auto breakBefore = [&](std::size_t k) { return k > 0 && rest[k] != ' ' && rest[k - 1] == ' '; };
        std::size_t length = 0, consumed = 0;
        std::size_t k = fit;
        while (k > 0 && !breakBefore(k)) --k;
        if (k > 0) {
            length = consumed = k;
        } else if (breakWithinWord) {
            length = consumed = fit > 0 ? fit : 1;
        } else {
            length = fit;
            while (length < rest.size() && rest[length] != ' ') ++length;
            consumed = length < rest.size() ? length + 1 : length;
        }
        lines.emplace_back(rest.substr(0, length));
        pos += consumed;
        if (pos >= text.size()) return;
    }
}

}  // namespace

std::vector<std::string> WrapLines(TextMeasure& measure, const FontSpec& font, std::string_view text, int width,
                                   bool breakWithinWord) {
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
        WrapParagraph(paragraph, advance, width, breakWithinWord, lines);
        if (end == std::string_view::npos) break;
        // CR LF is one line break; a lone CR or LF is one too.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
        // A line break at the very end starts no further line.
        if (start == text.size()) break;
    }
    return lines;
}

}  // namespace vsk::preview
