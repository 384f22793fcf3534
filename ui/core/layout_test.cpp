// The windows' layout tables and the arithmetic both faces place them with.
#include "ui/core/layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ui/core/texts.h"

namespace vsk::ui {
namespace {

// One expected table entry, with the font's fields laid flat. Texts and font names are given as
// literals in the cases, so changing a shared constant such as kApplicationTitle makes the
// comparison fail.
struct ControlCase {
    const char* name;
    ControlKind kind;
    Rect bounds;
    const char* text;
    const char* family;
    int pixelHeight;
    int style;
    int tabOrder;
};

void ExpectControls(const FormLayout& form, const std::vector<ControlCase>& cases) {
    // Must stop here on a mismatch, because the loop indexes the form's controls by the number of
    // cases. The assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(form.controls.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ControlCase& c = cases[i];
        const ControlLayout& control = form.controls[i];
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(control.name, c.name);  // in creation order
        EXPECT_EQ(control.kind, c.kind);
        EXPECT_EQ(control.bounds, c.bounds);
        // A control without a caption must hold a null pointer; an empty string would fail.
        if (c.text == nullptr) {
            EXPECT_EQ(control.text, nullptr);
        } else {
            EXPECT_STREQ(control.text, c.text);
        }
        EXPECT_STREQ(control.font.family, c.family);
        EXPECT_EQ(control.font.pixelHeight, c.pixelHeight);
        EXPECT_EQ(control.font.style, c.style);
        EXPECT_EQ(control.tabOrder, c.tabOrder);
        // Comparing addresses shows that the lookup returns the table entry itself and not a copy.
        // It also catches a repeated name, because the lookup would then return the earlier entry
        // for the later one.
        EXPECT_EQ(&ControlOf(form, c.name), &control);
    }
}

TEST(Layout, MainWindow) {
    const FormLayout& form = MainFormLayout();
    EXPECT_STREQ(form.name, "MainForm");
    EXPECT_STREQ(form.caption, "MainForm");  // no caption of its own: its name
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(form.size, (Size{434, 416}));
    EXPECT_TRUE(form.outerSize);
    EXPECT_TRUE(form.scales);
    EXPECT_STREQ(form.font.family, "MS Sans Serif");
    EXPECT_EQ(form.font.pixelHeight, 11);
    EXPECT_EQ(form.font.style, kRegular);
    ExpectControls(form, {
        {"Label1", ControlKind::Label, {12, 12, 206, 24}, "Vesko Translator", "MS Sans Serif", 19, kBold | kItalic, -1},
        {"RadioGroup1", ControlKind::RadioGroup, {16, 168, 393, 89}, "Select your language", "MS Sans Serif", 11,
         kBold, 0},
        {"Memo1", ControlKind::Memo, {17, 48, 384, 97}, nullptr, "MS Sans Serif", 13, kRegular, 1},
        {"Button1", ControlKind::Button, {96, 352, 113, 25}, "Start translation", "MS Sans Serif", 11, kRegular, 2},
        {"Button2", ControlKind::Button, {216, 352, 113, 25}, "Exit", "MS Sans Serif", 11, kRegular, 3},
        {"Memo2", ControlKind::Memo, {17, 280, 384, 57}, nullptr, "Arial", 12, kRegular, 4},
    });
    // Edit1 exists in the progress window, so this also shows that a lookup stays within the form
    // it is given.
    EXPECT_THROW(ControlOf(form, "Edit1"), std::out_of_range);
}

TEST(Layout, ProgressWindow) {
    const FormLayout& form = TranslationFormLayout();
    EXPECT_STREQ(form.name, "TranslationForm");
    EXPECT_STREQ(form.caption, "Information");
    EXPECT_EQ(form.size, (Size{461, 187}));
    EXPECT_FALSE(form.outerSize);
    EXPECT_FALSE(form.scales);
    // The order is that of creation, not of position: Label4 comes last although it stands beside
    // Edit1 near the top.
    ExpectControls(form, {
        {"Label1", ControlKind::Label, {16, 16, 174, 16}, "Translating Vesko ... ", "MS Sans Serif", 13, kBold, -1},
        {"Edit1", ControlKind::Edit, {100, 61, 341, 21}, nullptr, "MS Sans Serif", 11, kRegular, 0},
        {"Label2", ControlKind::Label, {16, 104, 65, 16}, "Current file:", "MS Sans Serif", 13, kRegular, -1},
        {"Edit2", ControlKind::Edit, {100, 101, 341, 21}, nullptr, "MS Sans Serif", 11, kRegular, 1},
        {"Label3", ControlKind::Label, {163, 144, 136, 24}, "Please wait ....", "MS Sans Serif", 19, kBold, -1},
        {"Label4", ControlKind::Label, {18, 64, 40, 16}, "INI-file:", "MS Sans Serif", 13, kRegular, -1},
    });
}

TEST(Layout, MemoLines) {
    // Compared line by line and character by character, so the empty line and the trailing space
    // after the address count.
    EXPECT_EQ(Memo1Lines(), (std::vector<std::string>{
                                "This utility will translate the Vesko files to another language.",
                                "The current Vesko files will be overwritten, so make sure",
                                "you have a backup before proceeding.",
                                "",
                                "If you have any problems with this utility, please send an Email",
                                std::string("to ") + kSupportEmail + ". ",
                            }));
    EXPECT_EQ(Memo2Lines(), (std::vector<std::string>{
                                "If you need to translate Vesko to another language, a special",
                                "utility for translating Vesko is available from our web site at ",
                                std::string(kWebAddress) + " that makes translation very easy.",
                            }));
}

// Laid out at 96 pixels per inch, the main window grows with the font resolution.
TEST(Layout, ScalesWithFontResolution) {
    // At 120 dpi a width of 113 is 141.25 and becomes 141, while 434 is 542.5 and becomes 543. The
    // case at 96 dpi must come back unchanged.
    struct Case {
        int dpi;
        Rect designed;
        Rect scaled;
    } cases[] = {
        {96, {96, 352, 113, 25}, {96, 352, 113, 25}},
        {120, {96, 352, 113, 25}, {120, 440, 141, 31}},
        {120, {16, 168, 393, 89}, {20, 210, 491, 111}},
        {120, {0, 0, 434, 416}, {0, 0, 543, 520}},
        {144, {12, 12, 19, 11}, {18, 18, 29, 17}},  // halves round up
        {192, {17, 280, 384, 57}, {34, 560, 768, 114}},
    };
    for (const Case& c : cases) EXPECT_EQ(Scale(c.designed, c.dpi), c.scaled) << c.dpi;
    // The font heights of the main window: 23.75 becomes 24, 15 is exact and 13.75 becomes 14.
    EXPECT_EQ(Scale(19, 120), 24);
    EXPECT_EQ(Scale(12, 120), 15);
    EXPECT_EQ(Scale(11, 120), 14);
}

// Four columns filled top to bottom, three a column.
TEST(Layout, RadioItemsFillColumnsTopToBottom) {
    // Cells are column, then row. Ten items at three a column leave the fourth column with Spanish
    // alone.
    struct Case {
        const char* item;
        Point cell;
    } cases[] = {
        {"Danish", {0, 0}},  {"Dutch", {0, 1}},      {"Finnish", {0, 2}},    {"French", {1, 0}},
        {"German", {1, 1}},  {"Hungarian", {1, 2}},  {"Italian", {2, 0}},    {"Portuguese", {2, 1}},
        {"Russian", {2, 2}}, {"Spanish", {3, 0}},
    };
    // The designed size of RadioGroup1. With this caption height, columns are 95 wide and rows 23
    // high, so the last column ends at 388 and the last row at 84, both within the group.
    const Size group{393, 89};
    const int caption = 13;
    // Sets drop repeated values, so their sizes at the end count the distinct columns and rows.
    std::set<int> lefts, tops;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(cases[i].item);
        // LanguageFilePath indexes kLanguages with the radio item's number, so the order of the
        // names also decides which file is used.
        EXPECT_STREQ(kLanguages[static_cast<std::size_t>(i)].name, cases[i].item);
        EXPECT_EQ(RadioItemCell(i, 10, kRadioGroupColumns), cases[i].cell);
        const Rect r = RadioItemBounds(i, 10, kRadioGroupColumns, group, caption);
        // Inside the group, below its caption.
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, caption);
        EXPECT_LE(r.left + r.width, group.width);
        EXPECT_LE(r.top + r.height, group.height);
        lefts.insert(r.left);
        tops.insert(r.top);
        // Items in the top row have no neighbour above. For the others the previous index is the
        // cell directly above, since columns are filled downwards.
        if (cases[i].cell.y > 0) {
            const Rect above = RadioItemBounds(i - 1, 10, kRadioGroupColumns, group, caption);
            EXPECT_EQ(above.left, r.left);
            // Rows must touch exactly, with neither a gap nor an overlap; spare pixels may lie
            // only outside the block of rows.
            EXPECT_EQ(above.top + above.height, r.top);
        }
    }
    // The lefts are 8, 103, 198 and 293, the tops 15, 38 and 61.
    EXPECT_EQ(lefts.size(), 4u);
    EXPECT_EQ(tops.size(), 3u);
}

TEST(Layout, CentredOnTheScreenNeverBeyondItsEdges) {
    // An odd difference drops the half pixel: (1025 - 434) / 2 gives 295. Each axis is clamped
    // separately, so a screen of 800 by 300 still centres the window across while its top stays at
    // 0.
    struct Case {
        Size screen, window;
        Point at;
    } cases[] = {
        {{1024, 768}, {434, 416}, {295, 176}},
        {{1024, 768}, {467, 212}, {278, 278}},
        {{1025, 769}, {434, 416}, {295, 176}},
        {{400, 300}, {434, 416}, {0, 0}},
        {{800, 300}, {434, 416}, {183, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(CentredOnScreen(c.screen, c.window), c.at);
}

TEST(Layout, UtilityFolderIsTheExecutablesFolder) {
    // The literal with \x9c is split because a hex escape takes in every hex digit that follows,
    // and "be" would become part of it. Its two bytes are one UTF-8 letter, which must pass
    // through uncut.
    struct Case {
        const char* executable;
        const char* folder;
    } cases[] = {
        {"C:\\Program Files\\Vesko\\vsktranslator.exe", "C:\\Program Files\\Vesko\\"},
        {"C:vsktranslator.exe", "C:"},
        {"\\\\server\\share\\Vesko\\vsktranslator.exe", "\\\\server\\share\\Vesko\\"},
        {"C:\\\xc3\x9c" "bersetzung\\vsktranslator.exe", "C:\\\xc3\x9c" "bersetzung\\"},
        {"/opt/vesko/vsktranslator", "/opt/vesko/"},
        {"vsktranslator.exe", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UtilityFolderOf(c.executable), c.folder) << c.executable;
}

}  // namespace
}  // namespace vsk::ui
