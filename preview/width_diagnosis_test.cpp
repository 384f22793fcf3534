/*
 * Checks the width diagnosis against numbers worked out by hand. All tests but the last lay out a
 * small form text twice, once as written and once with a language text applied, and compare what
 * DiagnoseWidths returns with a table. One fixed measure serves both the layouts and the
 * diagnosis, so the figures do not depend on installed fonts. The tables are checked both ways: a
 * text missing from a table must get no diagnosis. The last test builds its diagnoses itself and
 * looks only at their conversion to findings.
 */
#include "preview/width_diagnosis.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/test_support.h"
#include "preview/fixed_width_measure.h"

namespace vsk::preview {
namespace {

// Every character of the fixed measure is 6 pixels wide but 'W' and 'M'
// (10) and the blank (3): a 75-pixel button gives 71 pixels (its face inside
// the 2-pixel edges), so "Wabcdefghij" (70, 1 to spare) crowds it and 12
// characters (72) overflow it; a check box gives its width less 13 for the
// box and 3 (half a "0") for the gap.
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

// WideBefore already took 78 of 71 pixels in the form and now takes 84. Wrapped breaks into "aaaa
// bbbb ", "cccc dddd " and "eeee", as a third word would take the first line past 60 pixels;
// WrappedFits, one word shorter, keeps to the two lines that 26 / 13 gives. The hint, the tab
// caption and the list item are wider than their controls and must still give no diagnosis.
const char* const kLanguage =
    "[Form1]\n"
    "Fits.Caption=Ja\n"
    "Fits.Hint=a hint far longer than any button could ever show\n"
    "AtNinetyFive.Caption=Wabcdefghij\n"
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
    "Choice.Item1=Wabcdefghij\n"
    "Choice.Item2=abcdefghijkl\n"
    "Choice.Item3=ab\n"
    "List.Item1=an item far wider than its list box\n"
    "Notes.Item2=aaaa bbbb\n";

// Box has 97 - 16 = 81 pixels for 14 * 6 = 84, PastEdge 400 - 300 = 100 for 17 * 6 = 102.
// OnHiddenSheet lies on the second page and is diagnosed all the same: visibility is asked of a
// label's neighbours, not of the measured control.
TEST(WidthDiagnosis, HandMadeFormGetsTheDiagnosesItsNumbersCallFor) {
    test::FixedWidthMeasure measure;
    // The translated form text is laid out anew, not patched into the first layout, so an AutoSize
    // label has grown to its new width by the time its neighbours are looked at.
    const std::string translatedText = engine::test::TranslateForTest(kForm, kLanguage).output;
    const FormLayout before = LayOutForm(ReadFormTextTree(kForm), engine::CodePage::Windows1252, &measure);
    const FormLayout after = LayOutForm(ReadFormTextTree(translatedText), engine::CodePage::Windows1252, &measure);
    const std::vector<WidthDiagnosis> found = DiagnoseWidths(before, after, measure);

    struct Expected {
        WidthVerdict verdict;
        bool alreadyInForm;
        int needed, room;
        bool lines;
    };
    // OverEdit is an Overflow at 96 of 392: it stays inside the form, but from 8 it now reaches
    // 104 and lies over Edit1, which starts at 60. Notes is filed under Item2, its first changed
    // line, though all the memo's lines are counted.
    const std::map<std::string, Expected> expected = {
        {"AtNinetyFive.Caption", {WidthVerdict::Crowded, false, 70, 71, false}},
        {"TooWide.Caption", {WidthVerdict::Overflow, false, 72, 71, false}},  // the '&' takes no room
        {"WideBefore.Caption", {WidthVerdict::Overflow, true, 84, 71, false}},
        {"Box.Caption", {WidthVerdict::Overflow, false, 84, 81, false}},
        {"Wrapped.Caption", {WidthVerdict::Overflow, false, 3, 2, true}},
        {"PastEdge.Caption", {WidthVerdict::Overflow, false, 102, 100, false}},
        {"OverEdit.Caption", {WidthVerdict::Overflow, false, 96, 392, false}},
        {"InPanel.Caption", {WidthVerdict::Overflow, false, 120, 71, false}},
        {"OnHiddenSheet.Caption", {WidthVerdict::Overflow, false, 96, 81, false}},
        // Two columns of (185 - 10) / 2 = 87 pixels, less 16 for the circle.
        {"Choice.Item1", {WidthVerdict::Crowded, false, 70, 71, false}},
        {"Choice.Item2", {WidthVerdict::Overflow, false, 72, 71, false}},
        // 40 pixels a line: "one", "aaaa", "bbbb" take three lines of 13
        // pixels where 26 fit.
        {"Notes.Item2", {WidthVerdict::Overflow, false, 3, 2, true}},
    };
    // The map points into found, so found must outlive it unchanged. emplace refuses a key it
    // already holds, which makes a text reported twice fail here.
    std::map<std::string, const WidthDiagnosis*> byKey;
    for (const WidthDiagnosis& d : found) EXPECT_TRUE(byKey.emplace(d.key, &d).second) << "twice: " << d.key;
    for (const auto& [key, e] : expected) {
        auto it = byKey.find(key);
        // A missing key is a failure, but the loop goes on, so one run shows every key that
        // differs.
        if (it == byKey.end()) {
            ADD_FAILURE() << "no diagnosis for " << key;
            continue;
        }
        const WidthDiagnosis& d = *it->second;
        EXPECT_EQ(d.verdict, e.verdict) << key << ": " << d.reason;
        EXPECT_EQ(d.alreadyInForm, e.alreadyInForm) << key;
        EXPECT_EQ(d.needed, e.needed) << key;
        EXPECT_EQ(d.room, e.room) << key;
        EXPECT_EQ(d.lines, e.lines) << key;
    }
    // Fitting texts, hints, tabs and list items get none.
    for (const WidthDiagnosis& d : found) EXPECT_TRUE(expected.count(d.key)) << "unexpected: " << d.key << ": " << d.reason;
    EXPECT_NE(byKey["OverEdit.Caption"]->reason.find("over Edit1"), std::string::npos) << byKey["OverEdit.Caption"]->reason;
    EXPECT_NE(byKey["WideBefore.Caption"]->reason.find("form's own text does not fit either"), std::string::npos);
    // 72 is 12 * 6; with the '&' counted it would read 78.
    EXPECT_NE(byKey["TooWide.Caption"]->reason.find("72 px"), std::string::npos);
}

// Verdicts a table of expected ones calls for; texts not in it get none.
struct Expected {
    WidthVerdict verdict;
    int needed, room;
    // Text that must occur somewhere in the reason, so a table states the words that matter for
    // its case and not the whole sentence.
    const char* inReason;
};

// Lays out both texts with one measure, then checks the table in both directions: each expected
// key must be found with its numbers, and each key found must be expected. A text that should fit
// is tested by leaving it out of the table. needed and room are compared exactly, so a case whose
// text or control size changes needs its numbers worked out again.
void ExpectDiagnoses(const char* form, const char* language, const std::map<std::string, Expected>& expected) {
    test::FixedWidthMeasure measure;
    const std::string translatedText = engine::test::TranslateForTest(form, language).output;
    const FormLayout before = LayOutForm(ReadFormTextTree(form), engine::CodePage::Windows1252, &measure);
    const FormLayout after = LayOutForm(ReadFormTextTree(translatedText), engine::CodePage::Windows1252, &measure);
    // Holds copies, unlike the pointers in the test above: the vector DiagnoseWidths returns lives
    // only as long as the loop over it.
    std::map<std::string, WidthDiagnosis> byKey;
    for (const WidthDiagnosis& d : DiagnoseWidths(before, after, measure)) byKey.emplace(d.key, d);
    for (const auto& [key, e] : expected) {
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            ADD_FAILURE() << "no diagnosis for " << key;
            continue;
        }
        EXPECT_EQ(it->second.verdict, e.verdict) << key << ": " << it->second.reason;
        EXPECT_EQ(it->second.needed, e.needed) << key;
        EXPECT_EQ(it->second.room, e.room) << key;
        EXPECT_NE(it->second.reason.find(e.inReason), std::string::npos) << key << ": " << it->second.reason;
    }
    for (const auto& [key, d] : byKey) EXPECT_TRUE(expected.count(key)) << "unexpected: " << key << ": " << d.reason;
}

// The pages have no name, so the reason gives their class, TPage. The two labels stand at the same
// place but on different pages: they are not siblings, and OnFirst, grown to 186 pixels, does not
// count as running over OnSecond. OnFirst and Insert must give nothing and so are not in the
// table.
TEST(WidthDiagnosis, NotebookPagesFillTheirNotebookAndWideCaptionsAreMeasuredAsDrawn) {
    // The notebook is 200 pixels wide, its pages store no size: a label at 8
    // has 192 pixels. 31 characters (186) fit, 33 (198) do not. "??OK" (24)
    // replaces a caption of two characters outside the code page and " =>".
    ExpectDiagnoses(
        "object Form1: TForm1\n  ClientWidth = 400\n  ClientHeight = 300\n"
        "  object Book: TNotebook\n    Left = 10\n    Top = 10\n    Width = 200\n    Height = 150\n"
        "    object TPage\n      Left = 0\n      Top = 0\n      Caption = 'One'\n"
        "      object OnFirst: TLabel\n        Left = 8\n        Top = 8\n        Caption = 'a'\n      end\n"
        "    end\n"
        "    object TPage\n      Left = 0\n      Top = 0\n      Caption = 'Two'\n"
        "      object OnSecond: TLabel\n        Left = 8\n        Top = 8\n        Caption = 'b'\n      end\n"
        "    end\n"
        "  end\n"
        "  object Insert: TButton\n    Left = 8\n    Top = 200\n    Width = 75\n    Height = 25\n"
        "    Caption = #25554#20837' =>'\n  end\n"
        "end\n",
        "[Form1]\n"
        "OnFirst.Caption=abcdefghijklmnopqrstuvwxyzabcde\n"
        "OnSecond.Caption=abcdefghijklmnopqrstuvwxyzabcdefg\n"
        "Insert.Caption=OK\n",
        {{"OnSecond.Caption", {WidthVerdict::Overflow, 198, 192, "past the edge of TPage (192 px from the label)"}}});
}

// 8 characters (48) crowd a room of 49 and overflow 47; 9 (54) overflow 49 and 53; 12 (72)
// overflow 71. NoGlyph has the same 54 pixels as Over but no picture, so it has 71 - 54 = 17 to
// spare and gets no diagnosis: the glyph alone makes the difference.
TEST(WidthDiagnosis, GlyphsTakeTheirWidthAndSpacingFromAButtonsFace) {
    // A 75-pixel face inside 2-pixel edges is 71 wide: a stock glyph (18)
    // and the spacing (4) leave 49, a 16-pixel glyph with Spacing 6 and
    // Margin 2 leaves 47, a flat speed button's 73 less 16 and 4 leave 53,
    // a glyph above the text leaves all 71.
    const std::string glyph =
        "    Glyph.Data = {\n"
        "      36050000424D3605000000000000360400002800000020000000100000000100\n"
        "      0800000000000001000000000000000000000001000000000000000000000000}\n";
    // The original captions are a single 'x' of 6 pixels, which fits each button, so no overflow
    // here is put down to the form. Own, Speed and Above take their picture from Glyph.Data,
    // Crowded and Over get theirs through Kind.
    const std::string form =
        "object Form1: TForm1\n  ClientWidth = 400\n  ClientHeight = 300\n"
        "  object Crowded: TBitBtn\n    Caption = 'x'\n    Left = 8\n    Top = 8\n    Width = 75\n    Height = 25\n"
        "    Kind = bkCancel\n  end\n"
        "  object Over: TBitBtn\n    Caption = 'x'\n    Left = 88\n    Top = 8\n    Width = 75\n    Height = 25\n"
        "    Kind = bkOK\n  end\n"
        "  object NoGlyph: TBitBtn\n    Caption = 'x'\n    Left = 168\n    Top = 8\n    Width = 75\n    Height = 25\n  end\n"
        "  object Own: TBitBtn\n    Caption = 'x'\n    Left = 8\n    Top = 40\n    Width = 75\n    Height = 25\n" + glyph +
        "    Spacing = 6\n    Margin = 2\n  end\n"
        "  object Speed: TSpeedButton\n    Caption = 'x'\n    Left = 88\n    Top = 40\n    Width = 75\n    Height = 25\n" + glyph +
        "    Flat = True\n  end\n"
        "  object Above: TSpeedButton\n    Caption = 'x'\n    Left = 168\n    Top = 40\n    Width = 75\n    Height = 40\n" + glyph +
        "    Layout = blGlyphTop\n  end\n"
        "end\n";
    ExpectDiagnoses(form.c_str(),
                    "[Form1]\n"
                    "Crowded.Caption=abcdefgh\n"
                    "Over.Caption=abcdefghi\n"
                    "NoGlyph.Caption=abcdefghi\n"
                    "Own.Caption=abcdefgh\n"
                    "Speed.Caption=abcdefghi\n"
                    "Above.Caption=abcdefghijkl\n",
                    {
                        {"Crowded.Caption", {WidthVerdict::Crowded, 48, 49, "the button gives 49 px"}},
                        {"Over.Caption", {WidthVerdict::Overflow, 54, 49, "needs 54 px"}},
                        {"Own.Caption", {WidthVerdict::Overflow, 48, 47, "gives 47 px"}},
                        {"Speed.Caption", {WidthVerdict::Overflow, 54, 53, "gives 53 px"}},
                        {"Above.Caption", {WidthVerdict::Overflow, 72, 71, "gives 71 px"}},
                    });
}

// Radio fills its 84 pixels exactly and Group its 90, which is Crowded and not Overflow, because
// only needed > room overflows. Check with 12 and Push with 5 pixels to spare have at least the
// slack of 4 and are left out of the table. Choice measures the radio group's caption, not an
// item, so its room is 100 - 10 = 90, without columns or circle.
TEST(WidthDiagnosis, MarginsAreThoseTheControlsDrawWith) {
    // A check box and a radio button put the text 13 + 3 pixels in, a group
    // box and a radio group draw their caption from 8 up to 2 pixels before
    // their right edge; a text with under 4 pixels to spare touches the frame.
    ExpectDiagnoses(
        "object Form1: TForm1\n  ClientWidth = 400\n  ClientHeight = 300\n"
        "  object Check: TCheckBox\n    Caption = 'x'\n    Left = 8\n    Top = 8\n    Width = 100\n    Height = 17\n  end\n"
        "  object Radio: TRadioButton\n    Caption = 'x'\n    Left = 120\n    Top = 8\n    Width = 100\n    Height = 17\n  end\n"
        "  object Roomy: TCheckBox\n    Caption = 'x'\n    Left = 240\n    Top = 8\n    Width = 100\n    Height = 17\n  end\n"
        "  object Group: TGroupBox\n    Caption = 'x'\n    Left = 8\n    Top = 40\n    Width = 100\n    Height = 50\n  end\n"
        "  object Choice: TRadioGroup\n    Caption = 'x'\n    Left = 120\n    Top = 40\n    Width = 100\n    Height = 50\n  end\n"
        "  object Push: TButton\n    Caption = 'x'\n    Left = 8\n    Top = 100\n    Width = 75\n    Height = 25\n  end\n"
        "end\n",
        "[Form1]\n"
        "Check.Caption=abcdefghijkl\n"    // 72 of 84: fits
        "Radio.Caption=abcdefghijklmn\n"  // 84 of 84
        "Roomy.Caption=abcdefghijklmno\n" // 90 of 84
        "Group.Caption=abcdefghijklmno\n" // 90 of 90
        "Choice.Caption=abcdefghijklmnop\n"
        "Push.Caption=abcdefghijk\n",     // 66 of 71: 5 to spare
        {
            {"Radio.Caption", {WidthVerdict::Crowded, 84, 84, "the radio button gives 84 px"}},
            {"Roomy.Caption", {WidthVerdict::Overflow, 90, 84, "the check box gives 84 px"}},
            {"Group.Caption", {WidthVerdict::Crowded, 90, 90, "the group box gives 90 px"}},
            {"Choice.Caption", {WidthVerdict::Overflow, 96, 90, "the radio group gives 90 px"}},
        });
}

// Under's overlap with Spin goes from 8 + 108 - 100 = 16 to 160 - 100 = 60, as the spin edit ends
// before the label's 218. Over ended at 14 and now ends at 86, past Edit1's left edge at 60: a new
// overlap, so its reason carries no pixel count. Both stay within the 392 pixels to the form's
// edge, so the neighbour alone makes them overflow. Plain also reaches 218 and must give none.
TEST(WidthDiagnosis, GrownLabelsRunOverWindowsNotBevelsAndAreReportedRunningFurtherUnderANeighbour) {
    // Under: 18 characters (108) from 8 already reach 16 pixels under the
    // spin edit at 100; 35 (210) reach 60 under it, 44 more. Plain grows
    // over a bevel and a shape, which are drawn beneath it.
    ExpectDiagnoses(
        "object Form1: TForm1\n  ClientWidth = 400\n  ClientHeight = 300\n"
        "  object Under: TLabel\n    Left = 8\n    Top = 8\n    Caption = 'abcdefghijklmnopqr'\n  end\n"
        "  object Spin: TSpinEdit\n    Left = 100\n    Top = 4\n    Width = 60\n    Height = 22\n  end\n"
        "  object Plain: TLabel\n    Left = 8\n    Top = 50\n    Caption = 'a'\n  end\n"
        "  object Frame: TBevel\n    Left = 40\n    Top = 40\n    Width = 100\n    Height = 30\n  end\n"
        "  object Figure: TShape\n    Left = 150\n    Top = 40\n    Width = 50\n    Height = 30\n  end\n"
        "  object Over: TLabel\n    Left = 8\n    Top = 100\n    Caption = 'a'\n  end\n"
        "  object Edit1: TEdit\n    Left = 60\n    Top = 96\n    Width = 100\n    Height = 21\n  end\n"
        "end\n",
        "[Form1]\n"
        "Under.Caption=abcdefghijklmnopqrstuvwxyzabcdefghi\n"
        "Plain.Caption=abcdefghijklmnopqrstuvwxyzabcdefghi\n"
        "Over.Caption=abcdefghijklm\n",
        {
            {"Under.Caption", {WidthVerdict::Overflow, 210, 392, "further under Spin (by 44 px)"}},
            {"Over.Caption", {WidthVerdict::Overflow, 78, 392, "over Edit1"}},
        });
}

// needed and room keep their default 0 here: WidthFindings copies the reason as a finished
// sentence and reads neither number.
TEST(WidthDiagnosis, FindingsCarryKindKeyLineAndWidths) {
    WidthDiagnosis over;
    over.key = "B.Caption";
    over.verdict = WidthVerdict::Overflow;
    over.reason = "needs 72 px, the button gives 67 px";
    WidthDiagnosis crowded = over;
    crowded.key = "C.Caption";
    crowded.verdict = WidthVerdict::Crowded;
    const std::vector<engine::Finding> findings =
        WidthFindings("Form1", {over, crowded}, [](const std::string& key) { return key == "B.Caption" ? 7 : 0; });
    // An ASSERT, since with fewer than two findings the indexing below would read outside the
    // vector.
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].kind, engine::FindingKind::Overflow);
    EXPECT_EQ(findings[0].line, 7);
    EXPECT_EQ(findings[0].section, "Form1");
    EXPECT_EQ(findings[0].reason, over.reason);
    EXPECT_EQ(findings[1].kind, engine::FindingKind::Crowded);
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(engine::FindingKindName(findings[1].kind), "crowded");
}

}  // namespace
}  // namespace vsk::preview
