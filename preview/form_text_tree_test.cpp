/*
 * Runs the reader over text forms held in string literals. One large form holds each kind of value
 * the reader treats specially, and the checks look at the tree and at the properties that follow
 * skipped data. A table of broken texts then checks that each one fails and that the message names
 * the line.
 */
#include "preview/form_text_tree.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace vsk::preview {
namespace {

TEST(FormTextTree, ReadsObjectsPropertiesStringsAndListsAndPassesOverBinaryAndCollections) {
    // The first Caption of Panel1 ends in "= " so that its value begins on the next line, and that
    // value is itself continued by a plus. The lines end in CRLF, so the carriage return has to be
    // trimmed from each.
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
    // Asked for in small letters here and as spelt below, since the lookup ignores case. The
    // assertion also guards the dereferences that follow.
    ASSERT_TRUE(root.Find("caption") && root.Find("caption")->text);
    EXPECT_EQ(*root.Find("Caption")->text, "It's a \r\ntest");
    EXPECT_EQ(root.Find("Font.Height")->value, "-11");
    // Panel1, StatusBar1, ListBox1 and Sheet; Glyphs belongs to Panel1 and is not counted here.
    ASSERT_EQ(root.children.size(), 4u);
    const FormObject& panel = root.children[0];
    ASSERT_TRUE(panel.Find("Caption") && panel.Find("Caption")->text);
    EXPECT_EQ(*panel.Find("Caption")->text, "A long caption that goes on over a second line");
    ASSERT_EQ(panel.children.size(), 1u);
    ASSERT_TRUE(panel.children[0].Find("Width"));
    EXPECT_EQ(panel.children[0].Find("Width")->value, "16");  // after the binary data
    // A skip that ran past the outer "end>" would have swallowed this property.
    ASSERT_TRUE(root.children[1].Find("SimpleText"));
    EXPECT_EQ(*root.children[1].Find("SimpleText")->text, "ready");  // after the nested collections
    const FormProperty* items = root.children[2].Find("Items.Strings");
    ASSERT_TRUE(items && items->isList);
    // The continued entry counts once, so four written lines give three entries. #196 becomes the
    // single byte C4, not UTF-8, and the closing bracket behind 'hm' is not part of the text.
    EXPECT_EQ(items->entries, (std::vector<std::string>{"one", "two halves", "\xC4hm"}));
    EXPECT_TRUE(root.children[2].Find("Lines.Strings")->entries.empty());
    EXPECT_EQ(root.children[3].name, "Sheet");
    EXPECT_EQ(root.children[3].className, "TTabSheet");
}

TEST(FormTextTree, TextsThatEndTooEarlyFailWithTheLine) {
    const struct {
        const char* text;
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
            // Reached only if nothing was thrown, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << c.text;
        } catch (const EParserError& e) {
            EXPECT_NE(e.Message().find("on line " + std::to_string(c.line)), std::string::npos)
                << c.text << " -> " << e.Message();
        }
    }
}

}  // namespace
}  // namespace vsk::preview
