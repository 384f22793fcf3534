#include "review/pseudo_translation.h"

#include <algorithm>
#include <array>
#include <optional>

#include "review/language_template.h"

namespace vsk::engine {
namespace {

// What each ASCII letter becomes: an accented letter of the code page where
// there is one that looks like it, a Cyrillic look-alike for Windows-1251;
// 0 keeps the letter. Upper and lower case map alike, so the text reads the
// same.
struct LetterMap {
    std::array<char32_t, 26> lower;
    std::array<char32_t, 26> upper;
};

//                                 a       b       c       d       e       f       g       h       i       j       k       l       m
//                                 n       o       p       q       r       s       t       u       v       w       x       y       z
constexpr LetterMap kWestern = {
    {U'\u00E5', 0, U'\u00E7', U'\u00F0', U'\u00E9', 0, 0, 0, U'\u00EE', 0, 0, 0, 0,
     U'\u00F1', U'\u00F6', 0, 0, 0, U'\u0161', 0, U'\u00FC', 0, 0, 0, U'\u00FD', U'\u017E'},
    {U'\u00C5', 0, U'\u00C7', U'\u00D0', U'\u00C9', 0, 0, 0, U'\u00CE', 0, 0, 0, 0,
     U'\u00D1', U'\u00D6', 0, 0, 0, U'\u0160', 0, U'\u00DC', 0, 0, 0, U'\u00DD', U'\u017D'},
};

// Windows-1250 serves Polish, Czech and Hungarian alike, whose alphabets
// share one accented letter beyond ASCII: ó. A pseudo-translation with
// letters of one of them (Czech č, ř, ů) would show a Polish or Hungarian
// tester letters their language never has.
constexpr LetterMap kCentral = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, U'\u00F3', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, U'\u00D3', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

constexpr LetterMap kCyrillic = {
    // а ь с д е ф д н і ј к л м / п о р ф г ѕ т и в ш х у з
    {U'\u0430', U'\u044C', U'\u0441', U'\u0434', U'\u0435', U'\u0444', U'\u0434', U'\u043D', U'\u0456', U'\u0458',
     U'\u043A', U'\u043B', U'\u043C', U'\u043F', U'\u043E', U'\u0440', U'\u0444', U'\u0433', U'\u0455', U'\u0442',
     U'\u0438', U'\u0432', U'\u0448', U'\u0445', U'\u0443', U'\u0437'},
    // А В С Д Е Ф Б Н І Ј К Л М / И О Р Ф Я Ѕ Т Ц У Ш Х У З
    {U'\u0410', U'\u0412', U'\u0421', U'\u0414', U'\u0415', U'\u0424', U'\u0411', U'\u041D', U'\u0406', U'\u0408',
     U'\u041A', U'\u041B', U'\u041C', U'\u0418', U'\u041E', U'\u0420', U'\u0424', U'\u042F', U'\u0405', U'\u0422',
     U'\u0426', U'\u0423', U'\u0428', U'\u0425', U'\u0423', U'\u0417'},
};

const LetterMap& MapFor(CodePage codePage) {
    switch (codePage) {
        case CodePage::Windows1250: return kCentral;
        case CodePage::Windows1251: return kCyrillic;
        case CodePage::Windows1252: break;
    }
    return kWestern;
}

char Accent(char ch, const LetterMap& map, CodePage codePage) {
    char32_t target = 0;
    if (ch >= 'a' && ch <= 'z') target = map.lower[ch - 'a'];
    if (ch >= 'A' && ch <= 'Z') target = map.upper[ch - 'A'];
    if (target == 0) return ch;
    std::optional<unsigned char> byte = FromUnicode(codePage, target);
    return byte ? static_cast<char>(*byte) : ch;
}

// How many bytes from `at` (a '%') a placeholder keeps as it is: the run of
// index, width, precision and their signs, and a type letter closing it.
// Everything the placeholders' reader looks at from the '%' on is in there.
std::size_t PlaceholderLength(std::string_view text, std::size_t at) {
    if (at + 1 < text.size() && text[at + 1] == '%') return 2;  // "%%": a percent sign
    std::size_t j = at + 1;
    while (j < text.size() && std::string_view("0123456789*:-.").find(text[j]) != std::string_view::npos) ++j;
    if (j < text.size() && std::string_view("dDuUeEfFgGnNmMpPsSxX").find(text[j]) != std::string_view::npos) ++j;
    return j - at;
}

// How many characters longer a translation of a text of `length`
// characters is: short texts grow far more than long ones (a common rule of
// localization: +100 to 200% up to 10 characters, +80% to 20, +60% to 30,
// +40% to 50, +30% beyond). The lower bound is taken: the brackets add two
// characters more.
std::size_t Growth(std::size_t length) {
    const std::size_t percent = length <= 10 ? 100 : length <= 20 ? 80 : length <= 30 ? 60 : length <= 50 ? 40 : 30;
    return (length * percent + 99) / 100;
}

// The words that lengthen a text, accented like it.
constexpr std::string_view kFiller =
    "ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut labore et dolore magna";

}  // namespace

std::string PseudoTranslate(std::string_view text, CodePage codePage) {
    std::size_t lead = 0, trail = 0;
    while (lead < text.size() && text[lead] == ' ') ++lead;
    if (lead == text.size()) return std::string(text);
    while (text[text.size() - 1 - trail] == ' ') ++trail;
    std::string_view core = text.substr(lead, text.size() - lead - trail);
    std::string_view ellipsis;
    if (core.ends_with("...")) {
        ellipsis = core.substr(core.size() - 3);
    } else if (core.ends_with('\x85')) {
        ellipsis = core.substr(core.size() - 1);
    }
    core.remove_suffix(ellipsis.size());

    const LetterMap& map = MapFor(codePage);
    std::string out(text.substr(0, lead));
    out += '[';
    // A lone "&" at the very end is followed by what follows it in the form's
    // text (an ellipsis, blanks or nothing), after the bracket: before the
    // words added or the bracket it would mark one of them.
    bool danglingAmpersand = false;
    for (std::size_t i = 0; i < core.size();) {
        const char c = core[i];
        if (c == '&' && i + 1 < core.size() && core[i + 1] != '%') {
            // "&&" stays an ampersand, "&X" an accelerator on the same letter
            // (so that no two captions come to share one), "& " nothing.
            out += c;
            out += core[i + 1];
            i += 2;
        } else if (c == '%') {
            const std::size_t n = PlaceholderLength(core, i);
            out.append(core.substr(i, n));
            i += n;
        } else {
            danglingAmpersand = c == '&' && i + 1 == core.size();
            out += Accent(c, map, codePage);
            ++i;
        }
    }
    if (danglingAmpersand) out.pop_back();
    // As much longer as translations of a text this long are, in words.
    // The whole text counts: an ellipsis and blanks take room too.
    const std::size_t more = Growth(text.size());
    if (more == 1 || (more > 0 && core.empty())) {
        for (std::size_t i = 0; i < more; ++i) out += Accent(kFiller[i % 5], map, codePage);
    } else if (more > 1) {
        std::string words;
        while (words.size() < more - 1) words += std::string(kFiller) + " ";
        words.resize(more - 1);
        // A blank at the end would read as a blank lost or added.
        if (words.back() == ' ') words.back() = kFiller[0];
        out += ' ';
        for (char f : words) out += Accent(f, map, codePage);
    }
    out += ']';
    if (danglingAmpersand) out += '&';
    out.append(ellipsis);
    out.append(text.substr(text.size() - trail));
    return out;
}

}  // namespace vsk::engine
