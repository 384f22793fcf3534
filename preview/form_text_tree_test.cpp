/*
 * Feeds form texts to ReadFormTextTree and checks the tree that comes back: names and classes,
 * decoded strings, list entries, and the line an error names. Most texts are written inline; one
 * is a real form read from disk. The tests share no state, so each can run alone and in any order.
 */
#include "preview/form_text_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::preview {
namespace {

TEST(FormTextTree, ReadsObjectsPropertiesStringsAndListsAndPassesOverBinaryAndCollections) {
    // Several values here are followed by a plain property, which is found only if the reader
    // stops at the right line. In Panels the inner "end>" closes Columns and the outer one closes
    // Panels; stopping at the first would leave SimpleText misplaced.
    const char* text =
        "object Form1: TForm1\r\n"
        "  Caption = 'It'#39's a '#13#10'test'\r\n"
        "  Font.Height = -11\r\n"
        "  object Panel1: TPanel\r\n"
        "    Caption = \r\n"
        "      'A long caption that goes on ' +\r\n"
        "      'over a second line'\r\n"
        "    object Glyphs: TImage\r\n"
        "      Picture.Data = {\r\n"
        "        0954426974\r\n"
        "        6D6170}\r\n"
        "      Width = 16\r\n"
        "    end\r\n"
        "  end\r\n"
        "  object StatusBar1: TStatusBar\r\n"
        "    Panels = <\r\n"
        "      item\r\n"
        "        Text = 'end'\r\n"
        "        Columns = <\r\n"
        "          item\r\n"
        "          end>\r\n"
        "      end>\r\n"
        "    SimpleText = 'ready'\r\n"
        "  end\r\n"
        "  object ListBox1: TListBox\r\n"
        "    Items.Strings = (\r\n"
        "      'one'\r\n"
        "      'two ' +\r\n"
        "        'halves'\r\n"
        "      #196'hm')\r\n"
        "    Lines.Strings = ()\r\n"
        "  end\r\n"
        "  inherited Sheet: TTabSheet [2]\r\n"
        "  end\r\n"
        "end\r\n";
    FormObject root = ReadFormTextTree(text);
    EXPECT_EQ(root.name, "Form1");
    EXPECT_EQ(root.className, "TForm1");
    // Looked up in lower case on purpose, since Find ignores ASCII letter case. The assertion also
    // guards the dereferences below it.
    ASSERT_TRUE(root.Find("caption") && root.Find("caption")->text);
    // #39 decodes to an apostrophe and #13#10 to a CR LF inside the string, not to a line end of
    // the form text.
    EXPECT_EQ(*root.Find("Caption")->text, "It's a \r\ntest");
    // A number stays as the text writes it, sign included; only values beginning with a quote or #
    // are decoded.
    EXPECT_EQ(root.Find("Font.Height")->value, "-11");
    // Glyphs belongs to Panel1, so the root has Panel1, StatusBar1, ListBox1 and Sheet. An "end"
    // matched to the wrong object would change this count.
    ASSERT_EQ(root.children.size(), 4u);
    const FormObject& panel = root.children[0];
    ASSERT_TRUE(panel.Find("Caption") && panel.Find("Caption")->text);
    EXPECT_EQ(*panel.Find("Caption")->text, "A long caption that goes on over a second line");
    ASSERT_EQ(panel.children.size(), 1u);
    ASSERT_TRUE(panel.children[0].Find("Width"));
    EXPECT_EQ(panel.children[0].Find("Width")->value, "16");  // after the binary data
    ASSERT_TRUE(root.children[1].Find("SimpleText"));
    EXPECT_EQ(*root.children[1].Find("SimpleText")->text, "ready");  // after the nested collections
    const FormProperty* items = root.children[2].Find("Items.Strings");
    ASSERT_TRUE(items && items->isList);
    // The closing bracket stands on the last entry's line and is cut off before decoding. #196
    // becomes the single byte C4 of the form's code page, not UTF-8.
    EXPECT_EQ(items->entries, (std::vector<std::string>{"one", "two halves", "\xC4hm"}));
    EXPECT_TRUE(root.children[2].Find("Lines.Strings")->entries.empty());
    EXPECT_EQ(root.children[3].name, "Sheet");
    // The "[2]" after the class is cut off with the blank before it.
    EXPECT_EQ(root.children[3].className, "TTabSheet");
}

// The converter writes a list entry longer than 64 characters after a line of
// bare indentation, and a text form's lines may end in CR, CR LF or LF: the
// entries are those the run translates, numbered as it numbers them.
TEST(FormTextTree, ListEntriesAreTheRunsEntriesWhateverTheLineEndsAndTheBareIndentation) {
    const std::string entry65 = std::string(64, 'x') + "y";
    const struct {
        const char* ends;
    } cases[] = {{"\r\n"}, {"\n"}, {"\r"}};
    for (const auto& c : cases) {
        const std::string e = c.ends;
        // The long entry is split as 64 characters, a plus sign and the last one. Three entries
        // must result: the bare line adds none, and the two halves make one.
        const std::string text = "object Form1: TForm1" + e + "  object Memo1: TMemo" + e + "    Lines.Strings = (" + e +
                                 "      'one'" + e + "      " + e + "        '" + entry65.substr(0, 64) + "' +" + e +
                                 "        'y'" + e + "      'three')" + e + "  end" + e + "end" + e;
        const FormObject root = ReadFormTextTree(text);
        ASSERT_EQ(root.children.size(), 1u);
        const FormProperty* lines = root.children[0].Find("Lines.Strings");
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->entries, (std::vector<std::string>{"one", entry65, "three"})) << "line ends " << c.ends;
    }
}

TEST(FormTextTree, ARealMemoWithLongLinesHasTheItemsTheRunNumbers) {
    const std::filesystem::path form =
        std::filesystem::path(VSK_SHARED_DIR) / "corpus" / "text" / "cnpack__cnwizards__UnitVers.dfm";
    if (!std::filesystem::exists(form)) GTEST_SKIP() << "corpus form missing: " << form;
    const FormObject root = ReadFormTextTree(platform::ReadWholeFile(form.string()));
    const FormObject* memo = nullptr;
    // Only the form's direct children are searched. The pointer refers into root, which must
    // outlive it.
    for (const FormObject& child : root.children)
        if (child.Find("Lines.Strings")) memo = &child;
    ASSERT_TRUE(memo);
    const std::vector<std::string>& lines = memo->Find("Lines.Strings")->entries;
    // Lines 8 and 9 are the first ones written after a line of bare
    // indentation; none is empty.
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[6], "C:\\Program Files (x86)\\Borland\\BDS\\4.0\\Bin\\coreide100.bpl");
    EXPECT_EQ(lines[7], "C:\\Program Files (x86)\\CodeGear\\RAD Studio\\5.0\\bin\\coreide100.bpl");
    EXPECT_EQ(lines[8], "C:\\Program Files (x86)\\CodeGear\\RAD Studio\\6.0\\bin\\coreide120.bpl");
    // A lone CR would mean a bare line had been taken for an entry.
    for (const std::string& line : lines) EXPECT_FALSE(line.empty() || line == "\r");
}

TEST(FormTextTree, TextsThatEndTooEarlyFailWithTheLine) {
    const struct {
        const char* text;
        // The number of the last line read, not one past it; 0 when the text has no line at all.
        int line;
    } cases[] = {
        {"object Form1: TForm1\r\n  Caption = 'x'\r\n", 2},
        {"object Form1: TForm1\r\n  Items.Strings = (\r\n    'a'\r\n", 3},
        {"object Form1: TForm1\r\n  Caption = 'a' +\r\n", 2},
        {"", 0},
        {"Caption = 'x'\r\n", 1},
    };
    for (const auto& c : cases) {
        try {
            ReadFormTextTree(c.text);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.text;
        } catch (const EParserError& e) {
            EXPECT_NE(e.Message().find("on line " + std::to_string(c.line)), std::string::npos)
                << c.text << " -> " << e.Message();
        }
    }
}

}  // namespace
}  // namespace vsk::preview
