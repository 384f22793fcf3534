#include "preview/form_page.h"

#include <gtest/gtest.h>

#include "engine/test_support.h"
#include "preview/fixed_width_measure.h"

namespace vsk::preview {
namespace {

// The search moves on by one character after a hit, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class FormPageTest : public ::testing::Test {
protected:
    // Both layouts use the same code page and measure, so they differ only through the translated
    // text. DiagnoseWidths compares the two and so has to come after them. A second call within a
    // test replaces the layouts, but HTML returned earlier is a string of its own and stays valid.
    std::string Page(const char* form, const char* language) {
        const std::string translatedText = engine::test::TranslateForTest(form, language).output;
        before = LayOutForm(ReadFormTextTree(form), engine::CodePage::Windows1252, &measure);
        after = LayOutForm(ReadFormTextTree(translatedText), engine::CodePage::Windows1252, &measure);
        diagnoses = DiagnoseWidths(before, after, measure);
        // The page only points at the layouts, diagnoses and findings, so these are fixture
        // members that outlive the call. The findings are an empty list, not null, and the code
        // page keeps its default, the one both layouts were made with.
        FormPage page;
        page.path = "inst/FORM.DFM";
        page.section = "Form1";
        page.original = &before;
        page.translated = &after;
        page.diagnoses = &diagnoses;
        page.findings = &findings;
        return FormPageHtml(page, fonts, measure);
    }

    // Declared before the fonts because members are initialised in this order and the fonts are
    // built from it.
    test::FixedWidthMeasure measure;
    PageFonts fonts{measure, "/nonexistent", "fonts/"};
    FormLayout before, after;
    std::vector<WidthDiagnosis> diagnoses;
    std::vector<engine::Finding> findings;
};

TEST_F(FormPageTest, EverySheetIsDrawnTheShownOneInTheWindowTheOthersBelow) {
    const std::string html = Page(
        "object Form1: TForm1\n  ClientWidth = 300\n  ClientHeight = 200\n"
        "  object Pages: TPageControl\n    Left = 0\n    Top = 0\n    Width = 300\n    Height = 200\n"
        "    ActivePage = First\n"
        "    object First: TTabSheet\n      Caption = 'General'\n"
        "      object OnFirst: TCheckBox\n        Left = 8\n        Top = 8\n        Caption = 'A'\n      end\n"
        "    end\n"
        "    object Second: TTabSheet\n      Caption = '&Advanced'\n"
        "      object OnSecond: TCheckBox\n        Left = 8\n        Top = 8\n        Caption = 'B'\n      end\n"
        "    end\n"
        "  end\n"
        "end\n",
        "[Form1]\nOnSecond.Caption=a caption far too wide for its box\n");
    const std::size_t below = html.find("<h2>Sheets not shown above</h2>");
    // Has to stop the test here: with npos, the substr(below) calls further down would throw.
    ASSERT_NE(below, std::string::npos);
    // Original and translated: the shown sheet's box twice above, the other
    // sheet's twice below, each tab with its accelerator underlined.
    EXPECT_EQ(Count(html.substr(0, below), "data-name=\"OnFirst\""), 2u);
    EXPECT_EQ(Count(html.substr(0, below), "data-name=\"OnSecond\""), 0u);
    EXPECT_EQ(Count(html.substr(below), "data-name=\"OnSecond\""), 2u);
    EXPECT_EQ(Count(html.substr(below), "data-name=\"OnFirst\""), 0u);
    EXPECT_NE(html.find("<span class=\"tab\"><u>A</u>dvanced</span>"), std::string::npos);
    // The overflow on the sheet below is marked there, in the translation.
    EXPECT_EQ(Count(html.substr(below), "data-key=\"OnSecond.Caption\" data-verdict=\"overflow\""), 1u);
}

// Each hidden sheet is drawn as its page control alone with that sheet and
// its one tab (a window that listed every tab per sheet made a page grow
// with the square of the sheets), its places in its own frame; a page
// control on a hidden sheet has its hidden sheets drawn too.
TEST_F(FormPageTest, AHiddenSheetIsItsPageControlAloneWithItsOwnTab) {
    const std::string html = Page(
        "object Form1: TForm1\n  ClientWidth = 400\n  ClientHeight = 300\n"
        "  object Pages: TPageControl\n    Left = 50\n    Top = 20\n    Width = 300\n    Height = 200\n"
        "    ActivePage = First\n"
        "    object First: TTabSheet\n      Caption = 'One'\n    end\n"
        "    object Second: TTabSheet\n      Caption = 'Two'\n"
        "      object OnSecond: TCheckBox\n        Left = 8\n        Top = 8\n        Caption = 'B'\n      end\n"
        "    end\n"
        "    object Third: TTabSheet\n      Caption = 'Three'\n"
        "      object Inner: TPageControl\n        Left = 0\n        Top = 0\n        Width = 200\n        Height = 100\n"
        "        object InnerA: TTabSheet\n          Caption = 'A'\n        end\n"
        "        object InnerB: TTabSheet\n          Caption = 'Bee'\n"
        "          object OnInnerB: TCheckBox\n            Left = 8\n            Top = 8\n            Caption = 'C'\n"
        "          end\n        end\n      end\n"
        "    end\n"
        "  end\n"
        "end\n",
        "[Form1]\nOnSecond.Caption=Zwei\n");
    const std::size_t below = html.find("<h2>Sheets not shown above</h2>");
    ASSERT_NE(below, std::string::npos);
    const std::string sheets = html.substr(below, html.find("<h2>", below + 1) - below);
    // Second, Third and InnerB, original and translated: one tab each, the
    // sheet's own.
    EXPECT_EQ(Count(sheets, "<div class=\"window sheet\""), 6u);
    EXPECT_EQ(Count(sheets, "<span class=\"tab active\">Two</span>"), 2u);
    EXPECT_EQ(Count(sheets, "<span class=\"tab active\">Bee</span>"), 2u);
    // Third's picture shows Inner with its shown sheet, InnerA (its tab
    // and InnerB's).
    EXPECT_EQ(Count(sheets, "<span class=\"tab"), 6u + 2u * 2u);
    EXPECT_EQ(Count(sheets, "<span class=\"tab\">One</span>"), 0u);
    // The check box on Second at 8,8 of the sheet, the sheet at 4,24 of the
    // page control: at 62,52 of the window's client area, at 12,32 of the
    // sheet's picture
    // (and the same on InnerB in the picture of Inner alone).
    EXPECT_EQ(Count(html.substr(0, below), "data-name=\"OnSecond\""), 0u);
    EXPECT_EQ(Count(sheets, "data-name=\"OnSecond\" data-box=\"12,32,"), 2u);
    EXPECT_EQ(Count(sheets, "data-name=\"OnInnerB\" data-box=\"12,32,"), 2u);
    EXPECT_NE(sheets.find("<h3>Inner: InnerB \"Bee\"</h3>"), std::string::npos);
}

TEST_F(FormPageTest, TooWideTextsAreCutAtTheirControlsRoomAndUnknownClassesAreLabelledBoxes) {
    const std::string html = Page(
        "object Form1: TForm1\n  ClientWidth = 300\n  ClientHeight = 200\n"
        "  object Save: TButton\n    Left = 8\n    Top = 8\n    Width = 75\n    Height = 25\n"
        "    Caption = '&Save'\n  end\n"
        "  object Grid: TVskGrid\n    Left = 8\n    Top = 40\n    Width = 100\n    Height = 50\n  end\n"
        "  object Timer: TTimer\n    Left = 8\n  end\n"
        "end\n",
        "[Form1]\nSave.Caption=&Speichern && schlie\xDF" "en\n");
    // The text is centred on the button and drawn over its edges: the
    // button's own edge cuts it (the diagnosis counts the face inside the
    // edges, 71 pixels).
    EXPECT_NE(html.find("<div class=\"t mark-overflow\" data-key=\"Save.Caption\" data-verdict=\"overflow\" title=\"needs "),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("style=\"left:0px;top:0px;width:75px;height:25px;text-align:center;justify-content:center;"
                        "line-height:25px\"><span><u>S</u>peichern &amp; schlie\xC3\x9F" "en</span></div>"),
              std::string::npos);
    EXPECT_NE(html.find("<div class=\"cls\">TVskGrid</div>"), std::string::npos);
    EXPECT_EQ(html.find("Timer"), std::string::npos) << "a component without a window is not drawn";
}

TEST_F(FormPageTest, ANotebookShowsItsActivePageInTheWindowAndTheOthersBelow) {
    const std::string html = Page(
        "object Form1: TForm1\n  ClientWidth = 300\n  ClientHeight = 200\n"
        "  object Book: TNotebook\n    Left = 0\n    Top = 0\n    Width = 300\n    Height = 200\n    PageIndex = 1\n"
        "    object TPage\n      Left = 0\n      Top = 0\n      Caption = 'Start'\n"
        "      object OnStart: TCheckBox\n        Left = 8\n        Top = 8\n        Caption = 'A'\n      end\n"
        "    end\n"
        "    object TPage\n      Left = 0\n      Top = 0\n      Caption = 'Finish'\n"
        "      object OnFinish: TCheckBox\n        Left = 8\n        Top = 8\n        Caption = 'B'\n      end\n"
        "    end\n"
        "  end\n"
        "end\n",
        "[Form1]\nOnStart.Caption=a caption far too wide for its box\n");
    const std::size_t below = html.find("<h2>Sheets not shown above</h2>");
    ASSERT_NE(below, std::string::npos);
    // No labelled box: the notebook draws its page, the page its controls.
    EXPECT_EQ(html.find("<div class=\"cls\">TNotebook</div>"), std::string::npos);
    EXPECT_EQ(Count(html.substr(0, below), "data-name=\"OnFinish\""), 2u);
    EXPECT_EQ(Count(html.substr(0, below), "data-name=\"OnStart\""), 0u);
    EXPECT_EQ(Count(html.substr(below), "data-name=\"OnStart\""), 2u);
    EXPECT_NE(html.find("<h3>Book: TPage \"Start\"</h3>"), std::string::npos);
    EXPECT_EQ(Count(html.substr(below), "data-key=\"OnStart.Caption\" data-verdict=\"overflow\""), 1u);
}

TEST_F(FormPageTest, ButtonTextsTooWideRunOverTheirEdgesToTheButtonsEdge) {
    const std::string html = Page(
        "object Form1: TForm1\n  ClientWidth = 300\n  ClientHeight = 200\n"
        "  object Stock: TBitBtn\n    Left = 8\n    Top = 8\n    Width = 75\n    Height = 25\n"
        "    Kind = bkCancel\n    Caption = 'Cancel'\n  end\n"
        "  object Push: TButton\n    Left = 8\n    Top = 40\n    Width = 75\n    Height = 25\n"
        "    Caption = 'Cancel'\n  end\n"
        "end\n",
        "[Form1]\nStock.Caption=abcdefghijklm\nPush.Caption=abcdefghijklm\n");
    // Glyph (18), spacing (4) and text (78) centred on the 71-pixel face:
    // the glyph from 2 + (71 - 100) / 2 = -12, the text from 10, drawn to
    // the button's edge (65 of its 78 pixels) and marked.
    EXPECT_NE(html.find("<span class=\"glyph\" style=\"left:-12px;top:4px;width:18px\"></span>"), std::string::npos)
        << html;
    EXPECT_NE(html.find("data-key=\"Stock.Caption\" data-verdict=\"overflow\" title=\"needs 78 px, the button gives "
                        "49 px\" style=\"left:10px;top:0px;width:65px;height:25px;text-align:left"),
              std::string::npos);
    // The push button centres its text over its edges, cut at its own edge.
    EXPECT_NE(html.find("data-key=\"Push.Caption\" data-verdict=\"overflow\" title=\"needs 78 px, the button gives "
                        "71 px\" style=\"left:0px;top:0px;width:75px;height:25px;text-align:center"),
              std::string::npos);
}

TEST_F(FormPageTest, HiddenControlsAreDrawnApartWithTheirMarks) {
    const std::string html = Page(
        "object Form1: TForm1\n  ClientWidth = 300\n  ClientHeight = 200\n"
        "  object Shown: TButton\n    Left = 8\n    Top = 8\n    Caption = 'A'\n  end\n"
        "  object Hidden: TButton\n    Left = 8\n    Top = 40\n    Visible = False\n    Caption = 'B'\n  end\n"
        "end\n",
        "[Form1]\nHidden.Caption=a caption far too wide for its button\n");
    const std::size_t apart = html.find("<h2>With the controls the form hides (Visible = False) shown</h2>");
    ASSERT_NE(apart, std::string::npos);
    // Only the hidden button is counted on both sides; whether the shown one is drawn again below
    // is left open here.
    EXPECT_EQ(Count(html.substr(0, apart), "data-name=\"Hidden\""), 0u);
    EXPECT_EQ(Count(html.substr(apart), "data-name=\"Hidden\""), 2u);
    // Two boxes but one mark, since the diagnoses are about the translated window and the
    // original's "B" is not marked.
    EXPECT_EQ(Count(html.substr(apart), "data-key=\"Hidden.Caption\" data-verdict=\"overflow\""), 1u);
    // A form that hides nothing has no such pictures.
    EXPECT_EQ(Page("object Form1: TForm1\n  object Shown: TButton\n  end\nend\n", "").find("Visible = False"),
              std::string::npos);
}

// MS Sans Serif measured from a bitmap font browsers cannot draw; Tahoma,
// which draws it, a pixel wider per character.
class BitmapSansSerif final : public TextMeasure {
public:
    int LineWidth(const FontSpec& font, std::string_view text) override {
        return static_cast<int>(text.size()) * (font.name == "Tahoma" ? 7 : 6);
    }
    FontMetrics Metrics(const FontSpec&) override { return {11, 2, 13, 0, 5}; }
    FaceInfo Face(const FontSpec& font) override {
        if (font.name == "Tahoma") return {font.name, "Tahoma", "/nonexistent/tahoma.ttf", false, false, false, false, false};
        return {font.name, "MS Sans Serif", "/nonexistent/sserife.fon", false, true, false, false, false};
    }
};

TEST(FormPageStandIn, AStandInFontIsSpacedToTheMeasuredWidthAndNamed) {
    BitmapSansSerif measure;
    PageFonts fonts(measure, "/nonexistent", "fonts/");
    // With AutoSize off the label keeps its 60 pixels, so the 30 pixels of text have room to
    // spare. The ampersand only marks the underlined H and takes no width.
    const FormLayout layout = LayOutForm(ReadFormTextTree("object Form1: TForm1\n  object L: TLabel\n"
                                                          "    AutoSize = False\n    Width = 60\n    Caption = '&Hello'\n"
                                                          "  end\nend\n"),
                                         engine::CodePage::Windows1252, &measure);
    const std::string html = WindowHtml(layout, engine::CodePage::Windows1252, nullptr, fonts, measure);
    // Five characters, 30 pixels measured, 35 drawn: a pixel less each.
    EXPECT_NE(html.find(";letter-spacing:-1.00px\"><span><u>H</u>ello</span>"), std::string::npos) << html;
    EXPECT_NE(html.find("font-family:'Tahoma'"), std::string::npos);
    // An assertion, because the next check dereferences begin(), which an empty report would not
    // allow.
    ASSERT_EQ(fonts.Report().size(), 1u);
    EXPECT_NE(fonts.Report().begin()->find("; drawn by Tahoma (tahoma.ttf)"), std::string::npos)
        << *fonts.Report().begin();
}

}  // namespace
}  // namespace vsk::preview
