#include "preview/form_layout.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "preview/fixed_width_measure.h"

namespace vsk::preview {
namespace {

// The measure lives only for this call. That is enough because FormLayout keeps results such as
// rectangles and font data and has no pointer back to the measure.
FormLayout LayOut(std::string_view text) {
    test::FixedWidthMeasure measure;
    return LayOutForm(ReadFormTextTree(text), engine::CodePage::Windows1252, &measure);
}

// Matches the exact spelling and returns the first hit, so names within one test form must differ.
int IndexOf(const FormLayout& layout, std::string_view name) {
    for (std::size_t i = 0; i < layout.components.size(); ++i)
        if (layout.components[i].name == name) return static_cast<int>(i);
    // ASSERT macros need a void function, so a missing name is recorded as a failure here and the
    // test goes on with index 0. Checks that follow then look at the wrong component; read this
    // message first.
    ADD_FAILURE() << "no component " << name;
    return 0;
}

// Compares field by field with EXPECT, so one run reports each side that is off, with `what`
// telling which rectangle it was.
void ExpectRect(const Rect& r, Rect expected, std::string_view what) {
    EXPECT_EQ(r.left, expected.left) << what;
    EXPECT_EQ(r.top, expected.top) << what;
    EXPECT_EQ(r.width, expected.width) << what;
    EXPECT_EQ(r.height, expected.height) << what;
}

// Alignment goes by edge and stored place, not by the order in the form: the client-aligned memo
// comes first in the text and the panel stored at Top 50 comes before the one at Top 0.
TEST(FormLayout, AlignedControlsFillTheClientAreaInTheClassLibrarysOrder) {
    // Stored places that alignment must overrule: the form was resized.
    const FormLayout layout = LayOut(
        "object Form1: TForm1\n"
        "  ClientWidth = 400\n"
        "  ClientHeight = 300\n"
        "  object Client: TMemo\n"
        "    Left = 5\n    Top = 5\n    Width = 10\n    Height = 10\n"
        "    Align = alClient\n"
        "  end\n"
        "  object Second: TPanel\n"
        "    Top = 50\n    Height = 20\n    Align = alTop\n"
        "  end\n"
        "  object First: TPanel\n"
        "    Top = 0\n    Height = 41\n    Align = alTop\n"
        "    object Inside: TButton\n"
        "      Left = 8\n      Top = 8\n      Width = 75\n      Height = 25\n"
        "    end\n"
        "  end\n"
        "  object Status: TStatusBar\n"
        "    Top = 281\n"
        "  end\n"
        "  object Side: TListBox\n"
        "    Left = 0\n    Width = 100\n    Align = alLeft\n"
        "  end\n"
        "  object Hidden: TPanel\n"
        "    Height = 30\n    Align = alTop\n    Visible = False\n"
        "  end\n"
        "end\n");
    EXPECT_EQ(layout.clientWidth, 400);
    EXPECT_EQ(layout.clientHeight, 300);
    // Controls on the same edge are stacked by their stored Top, so First (0) goes above Second
    // (50) although it is created later. Second then moves up from 50 to 41, right under First.
    // The hidden top panel takes no room; if it did, its 30 pixels would push the others down.
    ExpectRect(layout.components[IndexOf(layout, "First")].bounds, {0, 0, 400, 41}, "first top panel");
    ExpectRect(layout.components[IndexOf(layout, "Second")].bounds, {0, 41, 400, 20}, "second top panel");
    // A status bar is aligned to the bottom unless the form says otherwise.
    ExpectRect(layout.components[IndexOf(layout, "Status")].bounds, {0, 281, 400, 19}, "status bar");
    // Left alignment gets what top and bottom leave: from 41 + 20 = 61 down to the status bar at
    // 281, so 220 high.
    ExpectRect(layout.components[IndexOf(layout, "Side")].bounds, {0, 61, 100, 220}, "left list");
    // The client-aligned control takes the rest once the other edges are served: 400 - 100 = 300
    // wide, starting right of the list.
    ExpectRect(layout.components[IndexOf(layout, "Client")].bounds, {100, 61, 300, 220}, "client memo");
    // A child keeps its place in its parent; in the form it moves with it.
    const int inside = IndexOf(layout, "Inside");
    ExpectRect(layout.components[inside].bounds, {8, 8, 75, 25}, "button in its panel");
    // For a component directly on the form, the place in its parent and the place in the form are
    // the same.
    ExpectRect(layout.ClientBounds(IndexOf(layout, "Second")), {0, 41, 400, 20}, "second panel in the form");
    EXPECT_FALSE(layout.components[IndexOf(layout, "Hidden")].shown);
}

TEST(FormLayout, PageControlShowsItsActiveSheetAndHidesTheOthersWithTheirControls) {
    const FormLayout layout = LayOut(
        "object Form1: TForm1\n"
        "  Width = 408\n  Height = 327\n"
        "  object Pages: TPageControl\n"
        "    Left = 8\n    Top = 8\n    Width = 300\n    Height = 200\n"
        "    ActivePage = Second\n"
        "    object First: TTabSheet\n"
        "      Caption = 'General'\n"
        "      object OnFirst: TCheckBox\n        Left = 8\n        Top = 8\n      end\n"
        "    end\n"
        "    object Second: TTabSheet\n"
        "      Caption = 'Advanced'\n"
        "      object OnSecond: TCheckBox\n        Left = 8\n        Top = 8\n      end\n"
        "    end\n"
        "  end\n"
        "end\n");
    // A sizeable frame of 4 pixels and a caption of 19.
    EXPECT_EQ(layout.clientWidth, 400);
    EXPECT_EQ(layout.clientHeight, 300);
    const Component& pages = layout.components[IndexOf(layout, "Pages")];
    // activeSheet indexes FormLayout::components, not the sheets of the pager. The second sheet's
    // ordinal would be 1, which is not what is stored.
    EXPECT_EQ(pages.activeSheet, IndexOf(layout, "Second"));
    EXPECT_FALSE(layout.components[IndexOf(layout, "First")].shown);
    // Being hidden passes down: the check box does not say Visible = False, but its sheet is not
    // the active one.
    EXPECT_FALSE(layout.components[IndexOf(layout, "OnFirst")].shown);
    EXPECT_TRUE(layout.components[IndexOf(layout, "Second")].shown);
    EXPECT_TRUE(layout.components[IndexOf(layout, "OnSecond")].shown);
    // The sheets store no size, so theirs comes from the 300 by 200 pager: 4 pixels off the left,
    // right and bottom and 24 off the top, giving 292 by 172.
    ExpectRect(layout.components[IndexOf(layout, "Second")].bounds, {4, 24, 292, 172}, "sheet");
    // A check box's size when the form stores none.
    ExpectRect(layout.ClientBounds(IndexOf(layout, "OnSecond")), {20, 40, 97, 17}, "box on the sheet");
}

TEST(FormLayout, NotebooksOpenOnTheirPageIndexOrActivePageAndTheirPagesFillThem) {
    // Unnamed pages that store no size; the notebook opens on the one its
    // PageIndex counts, or the one whose caption its ActivePage names.
    const char* form =
        "object Form1: TForm1\n  ClientWidth = 400\n  ClientHeight = 300\n"
        "  object Book: TNotebook\n    Left = 10\n    Top = 20\n    Width = 200\n    Height = 150\n%s"
        "    object TPage\n      Left = 0\n      Top = 0\n      Caption = 'First'\n"
        "      object OnFirst: TLabel\n        Left = 8\n        Top = 8\n        Caption = 'a'\n      end\n"
        "    end\n"
        "    object TPage\n      Left = 0\n      Top = 0\n      Caption = 'Second'\n"
        "      object OnSecond: TLabel\n        Left = 8\n        Top = 8\n        Caption = 'b'\n      end\n"
        "    end\n"
        "    object TPage\n      Left = 0\n      Top = 0\n      Caption = 'Third'\n    end\n"
        "  end\n"
        "  object Tabbed: TTabbedNotebook\n    Left = 220\n    Top = 20\n    Width = 170\n    Height = 150\n"
        "    PageIndex = 2\n"
        "    object TTabPage\n      Left = 4\n      Top = 24\n      Caption = 'One'\n    end\n"
        "    object TTabPage\n      Left = 4\n      Top = 24\n      Caption = 'Two'\n    end\n"
        "    object TTabPage\n      Left = 4\n      Top = 24\n      Caption = 'Three'\n    end\n"
        "    object TTabPage\n      Left = 4\n      Top = 24\n      Caption = 'Four'\n    end\n"
        "  end\n"
        "end\n";
    struct Case {
        const char* properties;
        const char* shownPage;
    };
    // Page indexes count from 0. With no property the first page is shown, and an index past the
    // end falls back to it too.
    const Case cases[] = {
        {"", "First"},
        {"    PageIndex = 1\n", "Second"},
        {"    ActivePage = 'Third'\n", "Third"},
        {"    PageIndex = 7\n", "First"},  // no such page: the first
    };
    for (const Case& c : cases) {
        char text[4096];
        std::snprintf(text, sizeof text, form, c.properties);
        const FormLayout layout = LayOut(text);
        const int book = IndexOf(layout, "Book");
        const Component& notebook = layout.components[book];
        EXPECT_EQ(notebook.kind, ControlKind::Notebook);
        // A fatal check, since the lines below rely on the notebook having its pages; a failure
        // ends the whole test, including the cases still to run.
        ASSERT_EQ(notebook.children.size(), 3u);
        EXPECT_EQ(layout.components[notebook.activeSheet].caption, c.shownPage) << c.properties;
        // Every page gets its full size, shown or not, so switching pages needs no new layout of
        // their bounds.
        for (int page : notebook.children) {
            ExpectRect(layout.components[page].bounds, {0, 0, 200, 150}, "a page fills its notebook");
            EXPECT_EQ(layout.components[page].shown, page == notebook.activeSheet) << c.properties;
        }
        EXPECT_EQ(layout.components[IndexOf(layout, "OnFirst")].shown, std::string(c.shownPage) == "First");
        // Checked in each case, also when the label's page is hidden: 10 + 0 + 8 = 18 and 20 + 0 +
        // 8 = 28. The size is that of one measured character.
        ExpectRect(layout.ClientBounds(IndexOf(layout, "OnSecond")), {18, 28, 6, 13}, "label on a page");
        // The tabbed notebook opens on its third page, not its last.
        const Component& tabbed = layout.components[IndexOf(layout, "Tabbed")];
        // PageIndex = 2 is the third of four pages; the fourth is there so that picking the last
        // one would show up as an error.
        EXPECT_EQ(layout.components[tabbed.activeSheet].caption, "Three");
        // Unlike a plain notebook, this one insets its pages as a page control does: 170 - 8 = 162
        // and 150 - 24 - 4 = 122.
        ExpectRect(layout.components[tabbed.activeSheet].bounds, {4, 24, 162, 122}, "a tabbed notebook's page");
    }
}

TEST(FormLayout, CaptionsAreTheCodePagesTextCharactersItCannotHoldBecomeQuestionMarks) {
    const FormLayout layout = LayOut(
        "object Form1: TForm1\n"
        "  object Wide: TButton\n    Caption = #25554#20837'OK'\n  end\n"
        "  object Euro: TButton\n    Caption = #8364' '#25554#228\n  end\n"
        "  object Plain: TButton\n    Caption = 'It''s'#228\n  end\n"
        "end\n");
    // Each wide character the code page lacks becomes one question mark, so two of them give two,
    // and the plain text after them is untouched.
    EXPECT_EQ(layout.components[IndexOf(layout, "Wide")].caption, "??OK");
    // The decision is made per character: 8364 has a byte in Windows-1252 (0x80) and 228 is 0xE4,
    // while the one between them has none.
    EXPECT_EQ(layout.components[IndexOf(layout, "Euro")].caption, "\x80 ?\xE4");  // Windows-1252
    // A doubled quote inside a quoted string stands for one quote.
    EXPECT_EQ(layout.components[IndexOf(layout, "Plain")].caption, "It's\xE4");
}

TEST(FormLayout, BitAndSpeedButtonsKnowTheirGlyphsWidthSpacingAndMargin) {
    // A 32 x 16 bitmap: two pictures of 16, as NumGlyphs says or as the
    // class library counts squares.
    const std::string bitmap32x16 =
        "    Glyph.Data = {\n"
        "      36050000424D3605000000000000360400002800000020000000100000000100\n"
        "      0800000000000001000000000000000000000001000000000000000000000000}\n";
    const FormLayout layout = LayOut(
        "object Form1: TForm1\n"
        "  object Stock: TBitBtn\n    Kind = bkCancel\n  end\n"
        "  object Custom: TBitBtn\n    Kind = bkCustom\n  end\n"
        "  object Own: TBitBtn\n" + bitmap32x16 + "    Spacing = 6\n    Margin = 2\n  end\n"
        "  object OneWide: TBitBtn\n" + bitmap32x16 + "    NumGlyphs = 1\n    Layout = blGlyphTop\n  end\n"
        "  object Speed: TSpeedButton\n" + bitmap32x16 + "    Flat = True\n  end\n"
        "  object Unreadable: TSpeedButton\n    Glyph.Data = {00}\n  end\n"
        "end\n");
    struct Expected {
        const char* name;
        int glyphWidth, spacing, margin;
        bool beside, flat;
    };
    // Own names no NumGlyphs, so 32 / 16 = 2 pictures of 16 pixels; OneWide says 1 and keeps all
    // 32. Stock gets its width from Kind alone, and Custom has neither a stock picture nor data,
    // so it has no glyph. Unreadable data still counts as a 16-pixel glyph in the layout, although
    // GlyphWidthOf itself reports 0 for it.
    const Expected table[] = {
        {"Stock", 18, 4, -1, true, false},
        {"Custom", 0, 4, -1, true, false},
        {"Own", 16, 6, 2, true, false},
        {"OneWide", 32, 4, -1, false, false},
        {"Speed", 16, 4, -1, true, true},
        {"Unreadable", 16, 4, -1, true, false},
    };
    for (const Expected& e : table) {
        const Component& c = layout.components[IndexOf(layout, e.name)];
        EXPECT_EQ(c.glyphWidth, e.glyphWidth) << e.name;
        // hasGlyph and a width above 0 must go together, so code may test either one.
        EXPECT_EQ(c.hasGlyph, e.glyphWidth > 0) << e.name;
        EXPECT_EQ(c.glyphSpacing, e.spacing) << e.name;
        EXPECT_EQ(c.glyphMargin, e.margin) << e.name;
        EXPECT_EQ(c.glyphBeside, e.beside) << e.name;
        EXPECT_EQ(c.flat, e.flat) << e.name;
    }
}

TEST(FormLayout, FontsAreInheritedUnlessAComponentNamesItsOwn) {
    const FormLayout layout = LayOut(
        "object Form1: TForm1\n"
        "  Font.Name = 'Tahoma'\n  Font.Height = -13\n  Font.Color = clWindowText\n"
        "  object Box: TGroupBox\n"
        "    Font.Style = [fsBold]\n    Font.Color = $000000FF\n    ParentFont = False\n"
        "    object InBox: TLabel\n      Caption = 'x'\n    end\n"
        "    object OwnSize: TLabel\n      Font.Size = 12\n      Font.Name = 'Arial'\n      ParentFont = False\n    end\n"
        "  end\n"
        "  object Plain: TLabel\n  end\n"
        "end\n");
    const Component& inBox = layout.components[IndexOf(layout, "InBox")];
    // The group box sets ParentFont = False but names only style and colour. Its name and height
    // still come from the form, and the label inside inherits the mixture.
    EXPECT_EQ(inBox.font.name, "Tahoma");
    EXPECT_EQ(inBox.font.height, -13);
    EXPECT_TRUE(inBox.font.bold);
    // The form stores blue in the high byte and red in the low one, while fontColor is 0xRRGGBB,
    // so $000000FF turns into 0xFF0000, red.
    EXPECT_EQ(inBox.fontColor, 0xFF0000);  // $00BBGGRR
    const Component& ownSize = layout.components[IndexOf(layout, "OwnSize")];
    EXPECT_EQ(ownSize.font.name, "Arial");
    // Heights are negative pixels: 12 * 96 / 72 = 16.
    EXPECT_EQ(ownSize.font.height, -16);  // 12 points at 96 dpi
    EXPECT_FALSE(layout.components[IndexOf(layout, "Plain")].font.bold);
    // A form that names no font draws with MS Sans Serif 8.
    const FormLayout bare = LayOut("object F: TForm\n  object L: TLabel\n  end\nend\n");
    EXPECT_EQ(bare.components[0].font.name, "MS Sans Serif");
    // 8 * 96 / 72 is 10.67, rounded to 11.
    EXPECT_EQ(bare.components[0].font.height, -11);
}

TEST(FormLayout, AutoSizeLabelsTakeTheirCaptionsWidthRightJustifiedOnesKeepTheirRightEdge) {
    const FormLayout layout = LayOut(
        "object Form1: TForm1\n"
        "  object Grows: TLabel\n    Left = 10\n    Top = 10\n    Width = 20\n    Height = 13\n"
        "    Caption = '&Name'\n  end\n"
        "  object Right: TLabel\n    Left = 100\n    Top = 10\n    Width = 20\n    Height = 13\n"
        "    Alignment = taRightJustify\n    Caption = 'abcdef'\n  end\n"
        "  object Fixed: TLabel\n    Left = 10\n    Top = 40\n    Width = 20\n    Height = 13\n"
        "    AutoSize = False\n    Caption = 'abcdef'\n  end\n"
        "  object TwoLines: TLabel\n    Left = 10\n    Top = 60\n    Width = 20\n    Height = 13\n"
        "    Caption = 'ab'#13#10'abcd'\n  end\n"
        "end\n");
    // "&" marks the accelerator and takes no room: 4 characters of 6.
    ExpectRect(layout.components[IndexOf(layout, "Grows")].bounds, {10, 10, 24, 13}, "grown label");
    // The stored right edge is 100 + 20 = 120 and six characters need 36, so the label starts at
    // 120 - 36 = 84.
    ExpectRect(layout.components[IndexOf(layout, "Right")].bounds, {84, 10, 36, 13}, "right-justified label");
    // Its text would need 36 pixels, but without AutoSize the stored 20 stays.
    ExpectRect(layout.components[IndexOf(layout, "Fixed")].bounds, {10, 40, 20, 13}, "fixed label");
    // The width follows the longest line, 4 * 6 = 24, and the height the number of lines, 2 * 13 =
    // 26.
    ExpectRect(layout.components[IndexOf(layout, "TwoLines")].bounds, {10, 60, 24, 26}, "two-line label");
}

TEST(FormLayout, FormsMadeAtAnotherResolutionAreScaledTo96PixelsPerInch) {
    const char* form =
        "object Form1: TForm1\n  ClientWidth = 500\n  ClientHeight = 250\n  Font.Height = -14\n"
        "  PixelsPerInch = 120\n%s"
        "  object Ok: TButton\n    Left = 10\n    Top = 20\n    Width = 94\n    Height = 31\n  end\n"
        "  object Big: TLabel\n    Left = 10\n    Top = 60\n    AutoSize = False\n    Width = 50\n    Height = 20\n"
        "    Font.Size = 12\n    ParentFont = False\n  end\n"
        "end\n";
    char text[1024];
    std::snprintf(text, sizeof text, form, "");
    const FormLayout scaled = LayOut(text);
    // Places and sizes are multiplied by 96 / 120: 500 becomes 400 and 250 becomes 200.
    EXPECT_EQ(scaled.clientWidth, 400);
    EXPECT_EQ(scaled.clientHeight, 200);
    // Results are rounded to the nearest pixel, not cut off: 94 gives 75.2, so 75, and 31 gives
    // 24.8, so 25.
    ExpectRect(scaled.components[IndexOf(scaled, "Ok")].bounds, {8, 16, 75, 25}, "button at 96 dpi");
    // -14 pixels at 120 dpi are 11 points, 9 at 96 dpi: -12 pixels.
    EXPECT_EQ(scaled.components[IndexOf(scaled, "Ok")].font.height, -12);
    // 12 points at 120 dpi are drawn at 10 points: -13 pixels.
    EXPECT_EQ(scaled.components[IndexOf(scaled, "Big")].font.height, -13);
    // A form that does not scale keeps its pixels.
    std::snprintf(text, sizeof text, form, "  Scaled = False\n");
    // PixelsPerInch is still 120 here; Scaled = False alone turns the conversion off, for the
    // fonts as well as for the places.
    const FormLayout kept = LayOut(text);
    EXPECT_EQ(kept.clientWidth, 500);
    ExpectRect(kept.components[IndexOf(kept, "Ok")].bounds, {10, 20, 94, 31}, "button unscaled");
    EXPECT_EQ(kept.components[IndexOf(kept, "Ok")].font.height, -14);
}

TEST(FormLayout, AcceleratorMarksAreDroppedAndDoubledOnesKept) {
    EXPECT_EQ(WithoutAccelerators("&File"), "File");
    // A pair is taken as a whole before the next mark is looked at, so the first two give one '&'
    // and the third goes.
    EXPECT_EQ(WithoutAccelerators("Save && &Close"), "Save & Close");
    // A mark at the very end has no character to mark and is dropped as well.
    EXPECT_EQ(WithoutAccelerators("End&"), "End");
}

TEST(FormLayout, MainMenuBecomesTheMenuBarAndItsItemsAList) {
    const FormLayout layout = LayOut(
        "object Form1: TForm1\n"
        "  Width = 308\n  Height = 246\n  Menu = Menu1\n"
        "  object Menu1: TMainMenu\n"
        "    object FileMenu: TMenuItem\n      Caption = '&File'\n"
        "      object OpenItem: TMenuItem\n        Caption = '&Open...'\n      end\n"
        "    end\n"
        "    object HelpMenu: TMenuItem\n      Caption = '&Help'\n    end\n"
        "  end\n"
        "  object Dialog: TOpenDialog\n    Left = 8\n  end\n"
        "end\n");
    // Menu captions are kept with their accelerator marks, unlike the output of ShownCaption, so
    // drawing code has to deal with them.
    EXPECT_EQ(layout.menuBar, (std::vector<std::string>{"&File", "&Help"}));
    ASSERT_EQ(layout.menuItems.size(), 3u);
    // The list runs through each item's subitems before its next sibling: &File at depth 0,
    // &Open... at 1, then &Help at 0.
    EXPECT_EQ(layout.menuItems[1], (std::pair<int, std::string>{1, "&Open..."}));
    // The menu bar takes its height from the client area; components that
    // are no windows are not laid out.
    EXPECT_EQ(layout.clientHeight, 246 - 8 - 19 - 19);
    // The menu and the dialog both stay out of the components, even though the dialog stores a
    // Left.
    EXPECT_TRUE(layout.components.empty());
}

TEST(ControlKinds, KnownClassesHaveTheirKindAndOthersAreBoxes) {
    EXPECT_EQ(KindOfClass("TBitBtn"), ControlKind::Button);
    // Class names are matched without regard to case.
    EXPECT_EQ(KindOfClass("tspeedbutton"), ControlKind::Button);
    EXPECT_EQ(KindOfClass("TRadioGroup"), ControlKind::RadioGroup);
    EXPECT_EQ(KindOfClass("TImageList"), ControlKind::NonVisual);
    // A class the table does not know falls back to Other instead of failing, so a form with
    // custom controls can still be laid out.
    EXPECT_EQ(KindOfClass("TVskGrid"), ControlKind::Other);
    EXPECT_EQ(KindOfClass("TNotebook"), ControlKind::Notebook);
    // A notebook's page has the same kind as a page control's sheet, so code that asks for the
    // kind treats both alike.
    EXPECT_EQ(KindOfClass("TPage"), ControlKind::TabSheet);
    EXPECT_EQ(KindOfClass("TShape"), ControlKind::Shape);
}

}  // namespace
}  // namespace vsk::preview
