/*
 * Holds the width measurement to the widths that forms store for their AutoSize labels. The first
 * test runs a made-up form through ReadFormTextTree, StoredLabelWidths and AgreementByFont with a
 * fixed-width measure, so its figures can be worked out by hand. The second takes the same path
 * over a corpus of form files with the system's measure and prints a table per font. It fails if a
 * file cannot be read or a font's agreement falls below its floor, and skips itself where there is
 * no corpus.
 */
#include "preview/stored_widths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "formfile/form_file_to_text.h"
#include "platform/files.h"
#include "preview/fixed_width_measure.h"

namespace vsk::preview {
namespace {

namespace fs = std::filesystem;

TEST(StoredWidths, OnlyLabelsThatSizeToTheirCaptionAreTakenInTheCodePageOfTheirText) {
    test::FixedWidthMeasure measure;
    // Fixed, Wrapped, Top, Empty, Static and Chinese each break one condition of StoredLabelWidths
    // and must be left out. Russian gets its code page from its character set; Cyrillic names
    // none, so its characters decide: they fit Windows-1251, while the other pages give a '?' for
    // each.
    const FormObject form = ReadFormTextTree(
        "object Form1: TForm1\n  PixelsPerInch = 96\n"
        "  object Same: TLabel\n    Left = 8\n    Width = 24\n    Caption = '&Name'\n  end\n"
        "  object Amp: TLabel\n    Width = 30\n    ShowAccelChar = False\n    Caption = 'A&B'\n  end\n"
        "  object Fixed: TLabel\n    Width = 80\n    AutoSize = False\n    Caption = 'x'\n  end\n"
        "  object Wrapped: TLabel\n    Width = 80\n    WordWrap = True\n    Caption = 'x'\n  end\n"
        "  object Top: TLabel\n    Width = 80\n    Align = alTop\n    Caption = 'x'\n  end\n"
        "  object Empty: TLabel\n    Width = 80\n  end\n"
        "  object Static: TStaticText\n    Width = 80\n    Caption = 'x'\n  end\n"
        "  object Russian: TLabel\n    Width = 13\n    Font.Charset = RUSSIAN_CHARSET\n    Caption = #224'b'\n  end\n"
        "  object Cyrillic: TLabel\n    Width = 14\n    Caption = #1040#1041\n  end\n"
        "  object Chinese: TLabel\n    Width = 14\n    Font.Charset = GB2312_CHARSET\n    Caption = 'ab'\n  end\n"
        "  object Bold: TLabel\n    Width = 20\n    Font.Style = [fsBold]\n    Font.Height = -16\n    Caption = 'abc'\n  end\n"
        "end\n");
    const std::vector<StoredLabelWidth> labels = StoredLabelWidths(form, measure);
    struct Expected {
        const char* label;
        const char* text;
        engine::CodePage codePage;
        int stored, measured;
    };
    // In the form's order, since the loop below compares by index. The measured widths come to 6
    // px a character, 7 in bold: "Name" is 4 * 6 = 24, bold "abc" 3 * 7 = 21. "\xE0" "b" is split
    // because the b would otherwise be read as another hex digit.
    const Expected expected[] = {
        {"Same", "Name", engine::CodePage::Windows1252, 24, 24},
        {"Amp", "A&B", engine::CodePage::Windows1252, 30, 18},  // the '&' drawn as it stands
        {"Russian", "\xE0" "b", engine::CodePage::Windows1251, 13, 12},
        {"Cyrillic", "\xC0\xC1", engine::CodePage::Windows1251, 14, 12},  // A and B of Windows-1251
        {"Bold", "abc", engine::CodePage::Windows1252, 20, 21},
    };
    // Stops the test on a wrong count, before the indexing below can run past either list.
    ASSERT_EQ(labels.size(), std::size(expected));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i].label, expected[i].label);
        EXPECT_EQ(labels[i].text, expected[i].text) << expected[i].label;
        EXPECT_EQ(labels[i].font.codePage, expected[i].codePage) << expected[i].label;
        EXPECT_EQ(labels[i].stored, expected[i].stored) << expected[i].label;
        EXPECT_EQ(labels[i].measured, expected[i].measured) << expected[i].label;
    }
    // Height -16 gives (16 * 72 + 48) / 96 = 12 in whole numbers; the default -11 gives 8.
    EXPECT_EQ(FontGroupName(labels[4].font), "MS Sans Serif 12 bold");
    const auto agreement = AgreementByFont(labels);
    // The group name leaves out the code page, so the two Windows-1251 labels count together with
    // Same and Amp; only Bold stands apart.
    ASSERT_EQ(agreement.size(), 2u);
    const StoredWidthAgreement& eight = agreement.at("MS Sans Serif 8");
    EXPECT_EQ(eight.labels, 4);
    EXPECT_EQ(eight.equal, 1);
    EXPECT_EQ(eight.narrower, 3);
    // One equal label of four: (1 * 100 + 4 / 2) / 4 = 25.
    EXPECT_EQ(eight.Percent(), 25);
    // A form made at another resolution stores its designer's pixels.
    EXPECT_TRUE(StoredLabelWidths(ReadFormTextTree("object F: TForm\n  PixelsPerInch = 120\n"
                                                   "  object L: TLabel\n    Width = 9\n    Caption = 'x'\n  end\nend\n"),
                                  measure)
                    .empty());
}

// Every AutoSize label of the real forms: its stored width, the width
// measured here, per font. The figures are printed (and, with
// VSK_STORED_WIDTHS_ALL=1, every label that differs) for
// scripts/compare_stored_widths.sh; the test holds the agreement for the
// fonts a free font file measures as Windows does to what it reaches now.
TEST(StoredWidths, RealFormsLabelsMeasureAsWideAsTheirDesignersWindowsStoredThem) {
    const fs::path corpus = fs::path(VSK_SHARED_DIR) / "corpus";
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    std::unique_ptr<TextMeasure> measure = MakeSystemTextMeasure();
    if (measure->Face(FontSpec{}).file.empty()) GTEST_SKIP() << "the fonts that measure MS Sans Serif are not installed";
    std::vector<StoredLabelWidth> all;
    // Only the variable's presence counts: set to 0 it still prints every label.
    const bool everyLabel = std::getenv("VSK_STORED_WIDTHS_ALL") != nullptr;
    std::vector<fs::path> files;
    for (const char* kind : {"text", "binary"})
        for (const auto& e : fs::directory_iterator(corpus / kind))
            if (e.is_regular_file() && (e.path().extension() == ".dfm" || e.path().extension() == ".DFM"))
                files.push_back(e.path());
    // A directory is iterated in no set order; sorting keeps the printed lines comparable from run
    // to run.
    std::sort(files.begin(), files.end());
    int unread = 0;
    for (const fs::path& file : files) {
        // Caught per file, so one bad form is reported and counted while the rest are still
        // measured. Its labels are gathered before the first is added, so a form that throws adds
        // none.
        try {
            std::string bytes = platform::ReadWholeFile(file.string());
            // The folder, not the content, tells which files are turned into text first.
            const bool binary = file.parent_path().filename() == "binary";
            const std::vector<StoredLabelWidth> labels =
                StoredLabelWidths(ReadFormTextTree(binary ? formfile::FormFileToText(bytes) : bytes), *measure);
            for (const StoredLabelWidth& l : labels) {
                all.push_back(l);
                if (everyLabel)
                    std::cout << "label\t" << file.filename().string() << "\t" << l.label << "\t"
                              << FontGroupName(l.font) << "\t" << engine::CodePageName(l.font.codePage) << "\t"
                              << l.stored << "\t" << l.measured << "\t" << l.text << "\n";
            }
        } catch (const std::exception& e) {
            ++unread;
            std::cout << "unread\t" << file.filename().string() << "\t" << e.what() << "\n";
        }
    }
    std::cout << "font\tlabels\tequal\tnarrower\twider\tagreement\n";
    const auto agreement = AgreementByFont(all);
    for (const auto& [font, a] : agreement)
        std::cout << font << "\t" << a.labels << "\t" << a.equal << "\t" << a.narrower << "\t" << a.wider << "\t"
                  << a.Percent() << "%\n";
    // Checked after the table is printed, and without stopping, so the floors are still tested.
    EXPECT_EQ(unread, 0);
    // The agreement the fonts reach now, per font, not to fall back: MS
    // Sans Serif 8 (95% outside the forms of one project made on a Chinese
    // system, 13 of 50 there), Tahoma 8 (by its drawn bitmaps), Arial 11.
    const std::pair<const char*, int> floors[] = {{"MS Sans Serif 8", 55}, {"Tahoma 8", 80}, {"Arial 11", 100}};
    // Bold and italic labels form groups of their own, so these floors hold the regular faces
    // only. Percent rounds to the nearest whole: 159 equal of 200 is 79.5% and reaches 80.
    for (const auto& [font, percent] : floors) {
        ASSERT_TRUE(agreement.count(font)) << font;
        EXPECT_GE(agreement.at(font).Percent(), percent) << font;
    }
}

}  // namespace
}  // namespace vsk::preview
