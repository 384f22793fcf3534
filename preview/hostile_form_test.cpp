// Forms whose numbers no designer writes (the largest and smallest a form
// file can hold) go through the layout, the width diagnosis and the page as
// any other: no crash, no overflow (a build with -fsanitize=undefined stops
// at one), places and widths within the layout's limits, and the verdict the
// control's real room calls for.
#include <gtest/gtest.h>

#include <string>

#include "engine/test_support.h"
#include "platform/errors.h"
#include "preview/form_layout.h"
#include "preview/form_page.h"
#include "preview/width_diagnosis.h"

namespace vsk::preview {
namespace {

// The numbers are passed as strings, so a case can write values that no int holds. `properties`
// goes in after the caption and has to consist of whole lines, each with its own newline, or the
// closing "end" would run into the last of them.
std::string Button(const std::string& properties, const std::string& top = "8", const std::string& width = "75") {
    return "  object B: TButton\n    Left = 8\n    Top = " + top + "\n    Width = " + width +
           "\n    Height = 25\n    Font.Name = 'Arial'\n    Caption = 'OK'\n" + properties + "  end\n";
}

// An object's own properties stand before its child objects in the text format, so `properties`
// precedes `body`. The root is named Form1, the section name under which the test puts its
// language lines.
std::string Form(const std::string& properties, const std::string& body) {
    return "object Form1: TForm1\n  ClientWidth = 400\n  ClientHeight = 300\n" + properties + body + "end\n";
}

// Each value is widened to long long before std::abs, since the absolute value of INT_MIN,
// 2147483648, does not fit an int. The client size is checked against its upper limit only, while
// places and sizes are checked in both directions.
void ExpectWithinLimits(const FormLayout& layout, const char* name) {
    EXPECT_LE(layout.clientWidth, kMaxLength) << name;
    EXPECT_LE(layout.clientHeight, kMaxLength) << name;
    for (std::size_t i = 0; i < layout.components.size(); ++i) {
        // Both the component's own rectangle and its place in the form are tested: offsets of
        // nested parents can add up to a large number even where each single one is within the
        // limit.
        for (const Rect& r : {layout.components[i].bounds, layout.ClientBounds(static_cast<int>(i))}) {
            EXPECT_LE(std::abs(static_cast<long long>(r.left)), kMaxCoordinate) << name << " " << i;
            EXPECT_LE(std::abs(static_cast<long long>(r.top)), kMaxCoordinate) << name << " " << i;
            EXPECT_LE(std::abs(static_cast<long long>(r.width)), kMaxCoordinate) << name << " " << i;
            EXPECT_LE(std::abs(static_cast<long long>(r.height)), kMaxCoordinate) << name << " " << i;
        }
        EXPECT_LE(std::abs(static_cast<long long>(layout.components[i].font.height)), kMaxLength) << name;
    }
}

TEST(HostileForm, ExtremeNumbersGiveSaneLayoutsVerdictsAndPages) {
    std::unique_ptr<TextMeasure> measure = MakeSystemTextMeasure();
    // Long enough to pass the range of int: were each letter as wide as the font is high, 34720 *
    // 65535 would give 2,275,375,200, above 2,147,483,647.
    const std::string manyW(34720, 'W');
    // By the same estimate 100000 letters at a height of 32767 come to 3,276,700,000, also more
    // than an int holds.
    const std::string moreW(100000, 'W');
    // `language` holds the entry lines without their section header, which the loop adds. `key`
    // picks the one text whose verdict is compared; diagnoses of other keys are only checked for
    // their range.
    const struct {
        const char* name;
        std::string form;
        std::string language;
        const char* key;
        // Fits: no diagnosis.
        WidthVerdict verdict;
    } cases[] = {
        // 16 columns at most: no room for the items of a narrow group.
        {"a radio group of 2147483647 columns",
         Form("", "  object R: TRadioGroup\n    Left = 8\n    Top = 8\n    Width = 185\n    Height = 105\n"
                  "    Columns = 2147483647\n    Items.Strings = (\n      'a'\n      'b')\n  end\n"),
         "R.Item1=a longer item\n", "R.Item1", WidthVerdict::Overflow},
        {"Font.Height of INT_MIN", Form("", Button("    Font.Height = -2147483648\n")), "B.Caption=Abbrechen\n",
         "B.Caption", WidthVerdict::Overflow},
        {"Font.Height of INT_MAX", Form("", Button("    Font.Height = 2147483647\n")), "B.Caption=Abbrechen\n",
         "B.Caption", WidthVerdict::Overflow},
        {"Font.Height beyond 64 bits", Form("", Button("    Font.Height = -99999999999999999999\n")),
         "B.Caption=Abbrechen\n", "B.Caption", WidthVerdict::Overflow},
        // Made a tiny font by the cast to int, it fitted.
        {"Font.Size of 2^31", Form("", Button("    Font.Size = 2147483648\n")), "B.Caption=Abbrechen\n",
         "B.Caption", WidthVerdict::Overflow},
        // The text's width wrapped round to a negative number: it fitted.
        {"34,720 characters at a huge font", Form("", Button("    Font.Height = -65535\n")), "B.Caption=" + manyW + "\n",
         "B.Caption", WidthVerdict::Overflow},
        {"100,000 characters at the largest font", Form("", Button("    Font.Height = -32767\n")),
         "B.Caption=" + moreW + "\n", "B.Caption", WidthVerdict::Overflow},
        // Scaled 96 times, the width wrapped round to -96: nothing fitted.
        {"PixelsPerInch of 1", Form("  PixelsPerInch = 1\n", Button("", "8", "2147483647")),
         "B.Caption=Abbrechen\n", "B.Caption", WidthVerdict::Fits},
        {"two panels aligned right, each INT_MAX wide",
         Form("", "  object P1: TPanel\n    Width = 2147483647\n    Align = alRight\n    Caption = 'x'\n  end\n"
                  "  object P2: TPanel\n    Width = 2147483647\n    Align = alRight\n    Caption = 'y'\n  end\n"),
         "P2.Caption=Weiter\n", "P2.Caption", WidthVerdict::Fits},
        {"places of INT_MAX in a parent at INT_MAX",
         Form("", "  object P: TPanel\n    Left = 2147483647\n    Top = 2147483647\n    Width = 2147483647\n"
                  "    Height = 2147483647\n" +
                      Button("", "2147483647") + "  end\n"),
         "B.Caption=Abbrechen\n", "B.Caption", WidthVerdict::Fits},
        // Found by fuzzing (fuzz_corpus/preview_form on the fuzzing branch).
        {"a form 980,000,000 pixels high", "inherited 1\nHeight = 980000000\nend", "", "", WidthVerdict::Fits},
        {"a list box at INT_MIN, INT_MAX high",
         Form("", "  object L: TListBox\n    Top = -2147483648\n    Height = 2147483647\n  end\n"), "", "",
         WidthVerdict::Fits},
        {"a button at INT_MAX, INT_MAX wide, in a font of INT_MIN",
         Form("", "  object B: TButton\n    Left = 2147483647\n    Width = 2147483647\n    Font.Name = 'Arial'\n"
                  "    Font.Height = -2147483648\n    Caption = 'abc'\n  end\n"),
         "B.Caption=Abbrechen\n", "B.Caption", WidthVerdict::Overflow},
        {"places and sizes of INT_MIN",
         Form("", "  object L: TLabel\n    Left = -2147483648\n    Top = -2147483648\n    Width = -2147483648\n"
                  "    Height = -2147483648\n    Alignment = taRightJustify\n    Caption = 'x'\n  end\n"),
         "L.Caption=Name\n", "L.Caption", WidthVerdict::Overflow},
    };
    for (const auto& c : cases) {
        // Names the case in every failure message below, including those raised inside the helper.
        SCOPED_TRACE(c.name);
        try {
            // The translated form is made from the case's own text, so the extreme numbers reach
            // the second layout through the translation as well.
            const std::string translated = engine::test::TranslateForTest(c.form, "[Form1]\n" + c.language).output;
            const FormLayout before = LayOutForm(ReadFormTextTree(c.form), engine::CodePage::Windows1252, measure.get());
            // Code page and measure match those of the first layout, because the diagnosis
            // compares the two.
            const FormLayout after = LayOutForm(ReadFormTextTree(translated), engine::CodePage::Windows1252, measure.get());
            ExpectWithinLimits(after, c.name);
            const std::vector<WidthDiagnosis> found = DiagnoseWidths(before, after, *measure);
            // A text that fits has no diagnosis, so Fits is the starting value and stays when the
            // loop does not meet the key. Should a key turn up more than once, the last diagnosis
            // counts.
            WidthVerdict verdict = WidthVerdict::Fits;
            for (const WidthDiagnosis& d : found) {
                // A negative width here would mean that the sum of the character widths wrapped
                // round, and such a text would seem to fit any room.
                EXPECT_GE(d.needed, 0);
                EXPECT_LE(d.needed, kMaxTextWidth);
                if (d.key == c.key) verdict = d.verdict;
            }
            EXPECT_EQ(verdict, c.verdict);
            // Without a FileSystem as fourth argument PageFonts copies no font file and names
            // fonts by their families, so the folder given here is never created or written to.
            PageFonts fonts{*measure, "/nonexistent", "fonts/"};
            FormPage page;
            page.path = "inst/FORM.DFM";
            page.section = "Form1";
            // The page only points to the layouts and the diagnoses, so these locals have to live
            // until FormPageHtml has returned.
            page.original = &before;
            page.translated = &after;
            page.diagnoses = &found;
            const std::string html = FormPageHtml(page, fonts, *measure);
            // The closing tag shows that the page was written to its end; the rest of its content
            // is not compared.
            EXPECT_NE(html.find("</html>"), std::string::npos);
        } catch (const EFOpenError& e) {
            // GTEST_SKIP returns from the test body, so a missing font ends the whole test and the
            // cases after this one do not run.
            GTEST_SKIP() << "a font is missing: " << e.Message();
        }
    }
}

}  // namespace
}  // namespace vsk::preview
