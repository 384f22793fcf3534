#include "preview/text_wrap.h"

#include <gtest/gtest.h>

#include <map>

#include "preview/text_measure.h"

namespace vsk::preview {
namespace {

// Every character one pixel wide, except those given: the breaks then follow
// from the characters alone.
class FixedMeasure final : public TextMeasure {
public:
    std::map<char, int> widths;
    int LineWidth(const FontSpec&, std::string_view text) override {
        int w = 0;
        for (char c : text) w += widths.count(c) ? widths.at(c) : 1;
        return w;
    }
    FontMetrics Metrics(const FontSpec&) override { return {}; }
    FaceInfo Face(const FontSpec&) override { return {}; }
};

using Lines = std::vector<std::string>;

TEST(TextWrap, BreaksAsDrawTextBreaksALeftAlignedText) {
    struct Case {
        const char* text;
        int width;
        Lines lines;
    };
    const Case cases[] = {
        {"", 10, {""}},
        {"abc def", 7, {"abc def"}},
        // The width is inclusive: a line exactly as wide as the box fits.
        {"abc def", 6, {"abc ", "def"}},
        // The break falls inside "def": the line keeps the blank before it.
        {"abc def", 5, {"abc ", "def"}},
        // The character that does not fit is the blank: the word before it
        // ends the line and the blank goes.
        {"abc def", 3, {"abc", "def"}},
        // Of two blanks at a break, the line keeps one and the other goes.
        {"ab  cd", 3, {"ab ", "cd"}},
        {"ab   cd", 3, {"ab ", " cd"}},
        {"one two three four", 9, {"one two ", "three ", "four"}},
        // A word stays on a line only with the blank after it: "ab cd" fits
        // 5 pixels, "ab cd " does not.
        {"ab cd ef", 5, {"ab ", "cd ef"}},
        {"ab cd ef", 6, {"ab cd ", "ef"}},
        // A word wider than the box stays whole on its line, and the blank
        // after it goes.
        {"abcdefgh", 3, {"abcdefgh"}},
        {"ab abcdefgh", 4, {"ab ", "abcdefgh"}},
        {"abcdefgh ij", 3, {"abcdefgh", "ij"}},
        {"ab", 0, {"ab"}},
        // Line breaks: CR LF, LF and CR each end a line; one at the end starts none.
        {"a\r\nb\nc\rd", 10, {"a", "b", "c", "d"}},
        {"a\r\n", 10, {"a"}},
        {"\r\n", 10, {""}},
        {"a\r\n\r\nb", 10, {"a", "", "b"}},
        {"abc def\r\nxy", 5, {"abc ", "def", "xy"}},
    };
    FixedMeasure measure;
    FontSpec font;
    for (const Case& c : cases) EXPECT_EQ(WrapLines(measure, font, c.text, c.width), c.lines) << '"' << c.text << "\" at " << c.width;
}

// An edit control (a memo) breaks a word wider than its box after the last
// character that fits, one at least on every line.
TEST(TextWrap, AnEditControlBreaksAWordTooWide) {
    FixedMeasure measure;
    FontSpec font;
    EXPECT_EQ(WrapLines(measure, font, "abcdefgh", 3, true), (Lines{"abc", "def", "gh"}));
    EXPECT_EQ(WrapLines(measure, font, "ab abcdefgh", 4, true), (Lines{"ab ", "abcd", "efgh"}));
    EXPECT_EQ(WrapLines(measure, font, "ab", 0, true), (Lines{"a", "b"}));
}

// The character widths come from the measure: a wide letter moves the break.
TEST(TextWrap, UsesTheWidthsOfTheCharacters) {
    FixedMeasure measure;
    measure.widths = {{'W', 4}, {' ', 2}};
    FontSpec font;
    EXPECT_EQ(WrapLines(measure, font, "iii iii", 9), (Lines{"iii iii"}));
    EXPECT_EQ(WrapLines(measure, font, "WWi iii", 9), (Lines{"WWi", "iii"}));
    EXPECT_EQ(WrapLines(measure, font, "WWW", 9), (Lines{"WWW"}));
    EXPECT_EQ(WrapLines(measure, font, "WWW", 9, true), (Lines{"WW", "W"}));
}

// A real font: a caption that fits a 75-pixel button on one line needs two
// lines in half that width, and every line drawn fits its width but a
// single word wider than it.
TEST(TextWrap, LinesOfARealFontFitTheirWidth) {
    auto measure = MakeSystemTextMeasure();
    FontSpec font;
    font.name = "Arial";
    font.height = -11;
    const std::string text = "Einstellungen speichern und schliessen";
    for (int width : {40, 75, 120, 200}) {
        Lines lines = WrapLines(*measure, font, text, width);
        std::string joined;
        for (const std::string& line : lines) {
            // A line's trailing blank may hang over, as it does in DrawText.
            std::string drawn = line;
            while (!drawn.empty() && drawn.back() == ' ') drawn.pop_back();
            if (drawn.find(' ') != std::string::npos) {
                EXPECT_LE(measure->LineWidth(font, drawn), width) << '"' << line << "\" at " << width;
            }
            joined += line;
        }
        // Nothing is lost but blanks at the breaks.
        std::string squeezed, original;
        for (char c : joined)
            if (c != ' ') squeezed += c;
        for (char c : text)
            if (c != ' ') original += c;
        EXPECT_EQ(squeezed, original) << width;
    }
    EXPECT_EQ(WrapLines(*measure, font, text, 1000).size(), 1u);
    EXPECT_GT(WrapLines(*measure, font, text, 75).size(), WrapLines(*measure, font, text, 120).size());
}

}  // namespace
}  // namespace vsk::preview
