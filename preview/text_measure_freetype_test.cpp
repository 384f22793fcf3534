#include "preview/text_measure_freetype.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/errors.h"

namespace vsk::preview {
namespace {

FontSpec Font(const char* name, int height, bool bold = false, bool italic = false,
              engine::CodePage codePage = engine::CodePage::Windows1252) {
    FontSpec f;
    f.name = name;
    f.height = height;
    f.bold = bold;
    f.italic = italic;
    f.codePage = codePage;
    return f;
}

class FreeTypeMeasure : public ::testing::Test {
protected:
    std::unique_ptr<TextMeasure> measure = MakeSystemTextMeasure();
    int Width(const FontSpec& f, std::string_view text) { return measure->LineWidth(f, text); }
};

// Arial's and Times New Roman's published advance widths (units of 2048 to
// the em), which Liberation Sans and Serif share: at the em size in pixels a
// character advances its width scaled and rounded to a whole pixel, as
// Windows draws these fonts on the screen.
TEST_F(FreeTypeMeasure, AdvancesAreThePublishedWidthsRounded) {
    struct Glyph {
        char ch;
        int units;
    };
    struct Case {
        const char* font;
        std::vector<Glyph> glyphs;
    };
    const Case cases[] = {
        {"Arial",
         {{' ', 569}, {'a', 1139}, {'e', 1139}, {'i', 455}, {'l', 455}, {'W', 1933}, {'M', 1706}, {'H', 1479},
          {'O', 1593}, {'m', 1706}, {'.', 569}}},
        {"Times New Roman",
         {{' ', 512}, {'a', 909}, {'o', 1024}, {'i', 569}, {'W', 1933}, {'M', 1821}, {'H', 1479}, {'m', 1593}}},
    };
    for (const Case& c : cases) {
        // The usual sizes of forms: 8, 10 and 12 points.
        for (int em : {11, 13, 16}) {
            std::string text;
            long sum = 0;
            for (const Glyph& g : c.glyphs) {
                const long expected = std::lround(g.units * em / 2048.0);
                EXPECT_EQ(Width(Font(c.font, -em), std::string(1, g.ch)), expected) << c.font << " '" << g.ch << "' at " << em;
                text += g.ch;
                sum += expected;
            }
            EXPECT_EQ(Width(Font(c.font, -em), text), sum) << c.font << " at " << em;
        }
        // At other sizes the hints may round a width near a half the other
        // way (Arial's 'M' is 17.49 pixels at 21), never further.
        for (int em : {9, 14, 18, 21, 27}) {
            for (const Glyph& g : c.glyphs) {
                const double exact = g.units * em / 2048.0;
                EXPECT_LT(std::abs(Width(Font(c.font, -em), std::string(1, g.ch)) - exact), 1.0)
                    << c.font << " '" << g.ch << "' at " << em;
            }
        }
    }
}

// GetTextExtentPoint32 adds the characters' advances: no kerning ("AV",
// "To" are kerning pairs of these fonts), nothing for an empty text.
TEST_F(FreeTypeMeasure, ATextIsAsWideAsItsCharacters) {
    for (const char* name : {"Arial", "Times New Roman", "Tahoma", "MS Sans Serif", "Courier New"}) {
        for (const std::string text : {"AVATAR", "To Tower", "Wolf & Co.", "x"}) {
            int sum = 0;
            for (char c : text) sum += Width(Font(name, -11), std::string(1, c));
            EXPECT_EQ(Width(Font(name, -11), text), sum) << name << " " << text;
        }
        EXPECT_EQ(Width(Font(name, -11), ""), 0) << name;
    }
    // A fixed-pitch font: every character as wide as the next.
    EXPECT_EQ(Width(Font("Courier New", -13), "iiiii"), Width(Font("Courier New", -13), "WWWWW"));
}

// A positive Height is the cell (winAscent + winDescent, 1854 + 434 units for
// Arial): the em is the largest whose cell is not taller.
TEST_F(FreeTypeMeasure, APositiveHeightIsTheCellHeight) {
    struct Case {
        int cell, em;
    };
    const Case cases[] = {{12, 11}, {15, 13}, {16, 14}, {20, 18}};
    const std::string text = "Speichern unter...";
    for (const Case& c : cases) {
        EXPECT_EQ(Width(Font("Arial", c.cell), text), Width(Font("Arial", -c.em), text)) << c.cell;
        FontMetrics m = measure->Metrics(Font("Arial", c.cell));
        EXPECT_LE(m.height, c.cell) << c.cell;
        EXPECT_EQ(m.height, m.ascent + m.descent);
        EXPECT_EQ(m.height - m.internalLeading, c.em) << c.cell;
    }
    // Whatever the font (Tahoma's em comes from its own table of heights):
    // the em's cell is not taller than the height asked (ascent and descent,
    // rounded apart, may add a pixel), and a taller height never gives a
    // narrower text.
    for (const char* name : {"Arial", "Tahoma", "Times New Roman", "Courier New"}) {
        int previous = 0;
        for (int cell = 8; cell <= 40; ++cell) {
            EXPECT_LE(measure->Metrics(Font(name, cell)).height, cell + 1) << name << " " << cell;
            const int width = Width(Font(name, cell), text);
            EXPECT_GE(width, previous) << name << " " << cell;
            previous = width;
        }
    }
    FontMetrics m = measure->Metrics(Font("Arial", -11));
    EXPECT_EQ(m.ascent, 10);  // 1854 * 11 / 2048 = 9.96
    EXPECT_EQ(m.descent, 2);  // 434 * 11 / 2048 = 2.33
}

// MS Sans Serif is a bitmap font with cells of 13, 16 and 20 pixels (2, 3
// and 4 of them internal leading). GDI takes the tallest size not above the
// height asked (the character height for a negative Height, the cell for a
// positive one), else the smallest, and doubles a size for a height well
// above the tallest.
TEST_F(FreeTypeMeasure, BitmapSizesArePickedAsWindowsPicksThem) {
    struct Case {
        int height, cell, ascent;
    };
    const Case cases[] = {
        {-11, 13, 11}, {-8, 13, 11}, {-12, 13, 11}, {-13, 16, 13}, {-15, 16, 13}, {-16, 20, 16}, {-19, 20, 16},
        {13, 13, 11},  {15, 13, 11}, {16, 16, 13},  {19, 16, 13},  {20, 20, 16},  {-32, 40, 32},
    };
    for (const Case& c : cases) {
        FontMetrics m = measure->Metrics(Font("MS Sans Serif", c.height));
        EXPECT_EQ(m.height, c.cell) << c.height;
        EXPECT_EQ(m.ascent, c.ascent) << c.height;
    }
    // The 12-point size (character height 16) drawn twice as large.
    EXPECT_EQ(Width(Font("MS Sans Serif", -32), "Hello"), 2 * Width(Font("MS Sans Serif", -16), "Hello"));
    // Heights within one size measure alike, and a larger size wider.
    EXPECT_EQ(Width(Font("MS Sans Serif", -11), "Abbrechen"), Width(Font("MS Sans Serif", -12), "Abbrechen"));
    EXPECT_LT(Width(Font("MS Sans Serif", -11), "Abbrechen"), Width(Font("MS Sans Serif", -13), "Abbrechen"));
}

// Bold where the font has a bold face reads that face; where it has none
// (the bitmap fonts) GDI smears the regular one a pixel to the right and
// every character takes one pixel more.
TEST_F(FreeTypeMeasure, BoldIsTheBoldFaceOrOnePixelMorePerCharacter) {
    for (const std::string text : {"OK", "Abbrechen", "&Datei öffnen..."}) {
        EXPECT_EQ(Width(Font("MS Sans Serif", -11, true), text),
                  Width(Font("MS Sans Serif", -11), text) + static_cast<int>(text.size()))
            << text;
    }
    FaceInfo bitmapBold = measure->Face(Font("MS Sans Serif", -11, true));
    EXPECT_TRUE(bitmapBold.simulatedBold);
    EXPECT_TRUE(bitmapBold.bitmap);

    FaceInfo arialBold = measure->Face(Font("Arial", -16, true));
    EXPECT_EQ(arialBold.file.filename(), "LiberationSans-Bold.ttf");
    EXPECT_FALSE(arialBold.simulatedBold);
    // Arial Bold's 'o' is 1251 units wide, the regular one 1139.
    EXPECT_EQ(Width(Font("Arial", -16, true), "o"), 10);
    EXPECT_EQ(Width(Font("Arial", -16), "o"), 9);
    EXPECT_EQ(measure->Face(Font("Times New Roman", -13, true, true)).file.filename(), "LiberationSerif-BoldItalic.ttf");

    // Tahoma has no italic face: slanted, it keeps its widths.
    FaceInfo tahomaItalic = measure->Face(Font("Tahoma", -11, false, true));
    EXPECT_TRUE(tahomaItalic.simulatedItalic);
    EXPECT_EQ(Width(Font("Tahoma", -11, false, true), "Kursive Schrift"), Width(Font("Tahoma", -11), "Kursive Schrift"));
    EXPECT_EQ(measure->Face(Font("Tahoma", -11, true)).file.filename(), "tahomabd.ttf");
}

// A byte is the character its code page puts there: 0xEC is 'ì' in
// Windows-1252 (as wide as 'i'), 'ě' in Windows-1250 (as wide as 'e') and
// Cyrillic 'м' in Windows-1251; MS Sans Serif has a file per code page.
TEST_F(FreeTypeMeasure, BytesAreCharactersOfTheirCodePage) {
    using engine::CodePage;
    const FontSpec latin = Font("Arial", -16, false, false, CodePage::Windows1252);
    const FontSpec central = Font("Arial", -16, false, false, CodePage::Windows1250);
    const FontSpec cyrillic = Font("Arial", -16, false, false, CodePage::Windows1251);
    EXPECT_EQ(Width(latin, "\xEC"), Width(latin, "i"));
    EXPECT_EQ(Width(central, "\xEC"), Width(central, "e"));
    EXPECT_GT(Width(cyrillic, "\xEC"), Width(cyrillic, "i"));
    EXPECT_NE(Width(cyrillic, "\xEC"), Width(cyrillic, "e"));

    struct Case {
        CodePage cp;
        const char* file;
    };
    for (const Case& c : {Case{CodePage::Windows1252, "sserife.fon"}, Case{CodePage::Windows1250, "sserifee.fon"},
                          Case{CodePage::Windows1251, "sserifer.fon"}}) {
        FaceInfo face = measure->Face(Font("MS Sans Serif", -11, false, false, c.cp));
        EXPECT_EQ(face.file.filename(), c.file);
        EXPECT_FALSE(face.standIn);
        EXPECT_GT(Width(Font("MS Sans Serif", -11, false, false, c.cp), "\xC1\xE9\xF5"), 0);
    }
    // In the Cyrillic file 0xC6 is 'Ж', far wider than the Latin file's 'Æ'.
    EXPECT_NE(Width(Font("MS Sans Serif", -11, false, false, CodePage::Windows1251), "\xC6\xC6\xC6"),
              Width(Font("MS Sans Serif", -11), "\xC6\xC6\xC6"));
}

// Names are matched regardless of letter case; a name the table lacks is
// measured with Arial's twin and said to be a stand-in.
// Wine's Tahoma draws bitmaps for 8 to 13 pixels (16 and 15 too): those
// sizes are measured by them, as Windows' hinted widths of Microsoft's
// Tahoma are; 14 pixels, which has none, by the outlines, and so the sizes
// above it. A larger size is never narrower.
TEST_F(FreeTypeMeasure, TahomasDrawnSizesMeasureByTheirBitmaps) {
    const std::string text = "CnPack IDE Wizards Tools";
    const FontSpec eight = Font("Tahoma", -11);
    EXPECT_TRUE(measure->Face(eight).drawnSize);
    EXPECT_NE(measure->FaceUsed(eight).find("drawn size"), std::string::npos);
    // 124 pixels, as the form that holds this caption stores it (134 by the outlines).
    EXPECT_EQ(Width(eight, text), 124);
    EXPECT_FALSE(measure->Face(Font("Tahoma", -14)).drawnSize);
    EXPECT_FALSE(measure->Face(Font("Tahoma", -15)).drawnSize) << "after the missing 14";
    EXPECT_GE(Width(Font("Tahoma", -14), text), Width(Font("Tahoma", -13), text));
    // Liberation has no bitmaps.
    EXPECT_FALSE(measure->Face(Font("Arial", -11)).drawnSize);
}

TEST_F(FreeTypeMeasure, NamesAndStandIns) {
    const std::string text = "Datei speichern";
    EXPECT_EQ(Width(Font("ARIAL", -11), text), Width(Font("Arial", -11), text));
    EXPECT_EQ(Width(Font("ms sans serif", -11), text), Width(Font("MS Sans Serif", -11), text));
    FaceInfo unknown = measure->Face(Font("Fancy Corporate Sans", -11));
    EXPECT_TRUE(unknown.standIn);
    EXPECT_EQ(unknown.family, "Liberation Sans");
    EXPECT_EQ(Width(Font("Fancy Corporate Sans", -11), text), Width(Font("Arial", -11), text));
    EXPECT_EQ(measure->FaceUsed(Font("Fancy Corporate Sans", -11)),
              "Fancy Corporate Sans -> Liberation Sans (LiberationSans-Regular.ttf) [stand-in]");
    EXPECT_EQ(measure->FaceUsed(Font("MS Sans Serif", -11, true)),
              "MS Sans Serif -> MS Sans Serif (sserife.fon) [bitmap, simulated bold]");
    EXPECT_FALSE(measure->Face(Font("Tahoma", -11)).standIn);
    EXPECT_TRUE(measure->Face(Font("Arial", -11)).standIn);
}

// No font folder holds the file: the failure names the file.
TEST(FreeTypeMeasureFailure, AMissingFontFileIsNamed) {
    auto measure = MakeFreeTypeTextMeasure({"/nonexistent/fonts"});
    try {
        measure->LineWidth(Font("Arial", -11), "OK");
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.file, "LiberationSans-Regular.ttf");
        EXPECT_NE(e.Message().find("LiberationSans-Regular.ttf"), std::string::npos);
    }
    EXPECT_THROW(measure->Metrics(Font("MS Sans Serif", -11)), EFOpenError);
}

}  // namespace
}  // namespace vsk::preview
