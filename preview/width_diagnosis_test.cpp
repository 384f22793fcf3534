/*
 * Checks the width diagnosis on a form whose numbers can be worked out by hand, using a measure
 * with fixed character widths in place of a real font. The first test translates the form text,
 * lays out both versions and compares the diagnoses with a table in both directions, so a missing
 * one fails as surely as an extra one. The second needs no form: it turns two hand-filled
 * diagnoses into findings and checks the fields carried over.
 */
#include "preview/width_diagnosis.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/test_support.h"
#include "preview/fixed_width_measure.h"

namespace vsk::preview {
namespace {

// Every character of the fixed measure is 6 pixels wide but 'W' and 'M'
// (10) and the blank (3): a 75-pixel button gives 67 pixels, so 11
// characters (66) crowd it and 12 (72) overflow it.
const char* const kForm =
    "object Form1: TForm1\n"
    "  ClientWidth = 400\n  ClientHeight = 300\n"
    "  object Fits: TButton\n    Left = 8\n    Top = 8\n    Width = 75\n    Height = 25\n    Caption = 'OK'\n"
    "    Hint = 'short'\n  end\n"
    "  object AtNinetyFive: TButton\n    Left = 88\n    Top = 8\n    Width = 75\n    Height = 25\n"
    "    Caption = 'Cancel'\n  end\n"
    "  object TooWide: TButton\n    Left = 168\n    Top = 8\n    Width = 75\n    Height = 25\n"
    "    Caption = '&Help'\n  end\n"
    "  object WideBefore: TButton\n    Left = 248\n    Top = 8\n    Width = 75\n    Height = 25\n"
    "    Caption = 'abcdefghijklm'\n  end\n"
    "  object Box: TCheckBox\n    Left = 8\n    Top = 40\n    Width = 97\n    Height = 17\n"
    "    Caption = 'Remember'\n  end\n"
    "  object Wrapped: TLabel\n    Left = 120\n    Top = 40\n    Width = 60\n    Height = 26\n"
    "    AutoSize = False\n    WordWrap = True\n    Caption = 'Some words'\n  end\n"
    "  object WrappedFits: TLabel\n    Left = 200\n    Top = 40\n    Width = 60\n    Height = 26\n"
    "    AutoSize = False\n    WordWrap = True\n    Caption = 'Some words'\n  end\n"
    "  object PastEdge: TLabel\n    Left = 300\n    Top = 70\n    Width = 20\n    Height = 13\n"
    "    Caption = 'Total'\n  end\n"
    "  object OverEdit: TLabel\n    Left = 8\n    Top = 100\n    Width = 28\n    Height = 13\n"
    "    Caption = 'Name'\n  end\n"
    "  object Edit1: TEdit\n    Left = 60\n    Top = 96\n    Width = 100\n    Height = 21\n  end\n"
    "  object TopPanel: TPanel\n    Left = 0\n    Top = 0\n    Width = 400\n    Height = 41\n    Align = alTop\n"
    "    object InPanel: TButton\n      Left = 300\n      Top = 8\n      Width = 75\n      Height = 25\n"
    "      Caption = 'Go'\n    end\n"
    "  end\n"
    "  object Pages: TPageControl\n    Left = 8\n    Top = 130\n    Width = 250\n    Height = 100\n"
    "    object Sheet1: TTabSheet\n      Caption = 'One'\n    end\n"
    "    object Sheet2: TTabSheet\n      Caption = 'Two'\n"
    "      object OnHiddenSheet: TCheckBox\n        Left = 8\n        Top = 8\n        Width = 97\n"
    "        Height = 17\n        Caption = 'Sure'\n      end\n"
    "    end\n"
    "  end\n"
    "  object Choice: TRadioGroup\n    Left = 8\n    Top = 240\n    Width = 185\n    Height = 50\n"
    "    Columns = 2\n    Items.Strings = (\n      'a'\n      'b'\n      'c')\n  end\n"
    "  object Notes: TMemo\n    Left = 250\n    Top = 130\n    Width = 48\n    Height = 30\n"
    "    Lines.Strings = (\n      'one'\n      'two')\n  end\n"
    "  object List: TListBox\n    Left = 200\n    Top = 240\n    Width = 40\n    Height = 50\n"
    "    Items.Strings = (\n      'x')\n  end\n"
    "end\n";

// Each entry aims at one rule. The hint, the tab caption and the list item are far too long on
// purpose, since they must yield nothing. Wrapped and WrappedFits differ by one word: two
// four-letter words and a blank take 51 of 60 pixels, so four words fill the two lines that fit
// and five need a third.
const char* const kLanguage =
    "[Form1]\n"
    "Fits.Caption=Ja\n"
    "Fits.Hint=a hint far longer than any button could ever show\n"
    "AtNinetyFive.Caption=Wabcdefghi\n"
    "TooWide.Caption=&abcdefghijkl\n"
    "WideBefore.Caption=abcdefghijklmn\n"
    "Box.Caption=abcdefghijklmn\n"
    "Wrapped.Caption=aaaa bbbb cccc dddd eeee\n"
    "WrappedFits.Caption=aaaa bbbb cccc dddd\n"
    "PastEdge.Caption=abcdefghijklmnopq\n"
    "OverEdit.Caption=abcdefghijklmnop\n"
    "InPanel.Caption=abcdefghijklmnopqrst\n"
    "Sheet2.Caption=a tab caption that is long\n"
    "OnHiddenSheet.Caption=abcdefghijklmnop\n"
    "Choice.Item1=abcdefghijk\n"
    "Choice.Item2=abcdefghijkl\n"
    "Choice.Item3=ab\n"
    "List.Item1=an item far wider than its list box\n"
    "Notes.Item2=aaaa bbbb\n";

TEST(WidthDiagnosis, HandMadeFormGetsTheDiagnosesItsNumbersCallFor) {
    test::FixedWidthMeasure measure;
    // The translated form is made from the same text as the original, which gives both layouts the
    // same components in the same order, as DiagnoseWidths requires.
    const std::string translatedText = engine::test::TranslateForTest(kForm, kLanguage).output;
    // The layouts and the diagnosis share one measure, so sizes worked out during layout agree
    // with the widths measured later.
    const FormLayout before = LayOutForm(ReadFormTextTree(kForm), engine::CodePage::Windows1252, &measure);
    const FormLayout after = LayOutForm(ReadFormTextTree(translatedText), engine::CodePage::Windows1252, &measure);
    const std::vector<WidthDiagnosis> found = DiagnoseWidths(before, after, measure);

    struct Expected {
        WidthVerdict verdict;
        bool alreadyInForm;
        int needed, room;
        bool lines;
    };
    // The numbers follow from the form and the 6-pixel characters. AtNinetyFive is 10 + 9 * 6 = 64
    // of 67, above nine tenths. PastEdge needs 17 * 6 = 102 where 400 - 300 leaves 100. Choice
    // gives each column (185 - 10) / 2 - 17 = 70. WideBefore already needed 13 * 6 = 78 in the
    // original, hence its true flag. OnHiddenSheet is measured although it lies on the second
    // sheet.
    const std::map<std::string, Expected> expected = {
        {"AtNinetyFive.Caption", {WidthVerdict::Crowded, false, 64, 67, false}},
        {"TooWide.Caption", {WidthVerdict::Overflow, false, 72, 67, false}},  // the '&' takes no room
        {"WideBefore.Caption", {WidthVerdict::Overflow, true, 84, 67, false}},
        {"Box.Caption", {WidthVerdict::Overflow, false, 84, 80, false}},
        {"Wrapped.Caption", {WidthVerdict::Overflow, false, 3, 2, true}},
        {"PastEdge.Caption", {WidthVerdict::Overflow, false, 102, 100, false}},
        {"OverEdit.Caption", {WidthVerdict::Overflow, false, 96, 392, false}},
        {"InPanel.Caption", {WidthVerdict::Overflow, false, 120, 67, false}},
        {"OnHiddenSheet.Caption", {WidthVerdict::Overflow, false, 96, 80, false}},
        {"Choice.Item1", {WidthVerdict::Crowded, false, 66, 70, false}},
        {"Choice.Item2", {WidthVerdict::Overflow, false, 72, 70, false}},
        // 40 pixels a line: "one", "aaaa", "bbbb" take three lines of 13
        // pixels where 26 fit.
        {"Notes.Item2", {WidthVerdict::Overflow, false, 3, 2, true}},
    };
    // Holds pointers into found, which must stay unchanged while the map is in use.
    std::map<std::string, const WidthDiagnosis*> byKey;
    // emplace refuses a key it already has, so a text diagnosed twice fails here.
    for (const WidthDiagnosis& d : found) EXPECT_TRUE(byKey.emplace(d.key, &d).second) << "twice: " << d.key;
    for (const auto& [key, e] : expected) {
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            // Records the failure and goes on, so one run names every missing key and the end
            // iterator is never dereferenced.
            ADD_FAILURE() << "no diagnosis for " << key;
            continue;
        }
        const WidthDiagnosis& d = *it->second;
        // The reason is printed with a wrong verdict because it holds the measured numbers.
        EXPECT_EQ(d.verdict, e.verdict) << key << ": " << d.reason;
        EXPECT_EQ(d.alreadyInForm, e.alreadyInForm) << key;
        EXPECT_EQ(d.needed, e.needed) << key;
        EXPECT_EQ(d.room, e.room) << key;
        EXPECT_EQ(d.lines, e.lines) << key;
    }
    // Fitting texts, hints, tabs and list items get none.
    for (const WidthDiagnosis& d : found) EXPECT_TRUE(expected.count(d.key)) << "unexpected: " << d.key << ": " << d.reason;
    // OverEdit needs 96 pixels and has 392, so its numbers alone do not explain the overflow. The
    // label starts at 8 and used to end at 36; at 96 wide it reaches 104, across Edit1, which
    // starts at 60. The reason has to name that neighbour.
    EXPECT_NE(byKey["OverEdit.Caption"]->reason.find("over Edit1"), std::string::npos) << byKey["OverEdit.Caption"]->reason;
    // The flag must also show in the text, since a finding carries the reason but not
    // alreadyInForm.
    EXPECT_NE(byKey["WideBefore.Caption"]->reason.find("form's own text does not fit either"), std::string::npos);
    // 72 is twelve letters at 6 pixels; counting the '&' would give more.
    EXPECT_NE(byKey["TooWide.Caption"]->reason.find("72 px"), std::string::npos);
}

TEST(WidthDiagnosis, FindingsCarryKindKeyLineAndWidths) {
    // WidthFindings reads only the key, verdict and reason, so the other fields keep their
    // defaults.
    WidthDiagnosis over;
    over.key = "B.Caption";
    over.verdict = WidthVerdict::Overflow;
    over.reason = "needs 72 px, the button gives 67 px";
    // Copied with its reason, so the two differ only in key and verdict.
    WidthDiagnosis crowded = over;
    crowded.key = "C.Caption";
    crowded.verdict = WidthVerdict::Crowded;
    // The lambda stands in for the lookup in the language file: it knows the line of the first key
    // and answers 0 for the other.
    const std::vector<engine::Finding> findings =
        WidthFindings("Form1", {over, crowded}, [](const std::string& key) { return key == "B.Caption" ? 7 : 0; });
    // ASSERT rather than EXPECT, because the checks below index both findings and must not run on
    // a shorter list.
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].kind, engine::FindingKind::Overflow);
    EXPECT_EQ(findings[0].line, 7);
    EXPECT_EQ(findings[0].section, "Form1");
    EXPECT_EQ(findings[0].reason, over.reason);
    EXPECT_EQ(findings[1].kind, engine::FindingKind::Crowded);
    EXPECT_STREQ(engine::FindingKindName(findings[1].kind), "crowded");
}

}  // namespace
}  // namespace vsk::preview
