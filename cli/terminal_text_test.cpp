/*
 * Checks the choice of code page by itself, then the conversion that relies on it, using short
 * form texts given as raw bytes.
 */
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

namespace vsk::cli {
namespace {

TEST(TerminalText, TheFormsCharsetTellsTheCodePage) {
    struct Case {
        const char* what;
        std::string text;
        engine::CodePage codePage;
    } cases[] = {
        {"Russian by name", "object F: TForm\r\n  Font.Charset = RUSSIAN_CHARSET\r\n", engine::CodePage::Windows1251},
        {"Russian by number", "object F: TForm\r\n  Font.Charset = 204\r\n", engine::CodePage::Windows1251},
        {"Central European", "object F: TForm\r\n  Font.Charset = EASTEUROPE_CHARSET\r\n", engine::CodePage::Windows1250},
        {"Western", "object F: TForm\r\n  Font.Charset = DEFAULT_CHARSET\r\n", engine::CodePage::Windows1252},
        {"none", "object F: TForm\r\n  Caption = 'x'\r\n", engine::CodePage::Windows1252},
        {"the first counts", "  Font.Charset = ANSI_CHARSET\r\n  Font.Charset = RUSSIAN_CHARSET\r\n",
         engine::CodePage::Windows1252},
        {"not inside a text", "  Caption = 'Charset = RUSSIAN_CHARSET'\r\n", engine::CodePage::Windows1252},
    };
    // A failed row is named by its description and the remaining rows still run.
    for (const Case& c : cases) EXPECT_EQ(CodePageOfFormText(c.text), c.codePage) << c.what;
}

TEST(TerminalText, BytesBecomeTheirCharactersInUtf8) {
    // The literal is split after \xF8 because b and e are hex digits and would be read as part of
    // the escape. With no charset given, Windows-1252 applies: F8 is U+00F8, in UTF-8 the two
    // bytes C3 B8.
    EXPECT_EQ(FormTextForTerminal("  Caption = 'K\xF8" "benhavn'\r\n"), "  Caption = 'K\xC3\xB8" "benhavn'\r\n");
    // The charset line governs the caption after it: CF is U+041F in Windows-1251, hence D0 9F.
    EXPECT_EQ(FormTextForTerminal("  Font.Charset = RUSSIAN_CHARSET\r\n  Caption = '\xCF\xF0\xE8'\r\n"),
              "  Font.Charset = RUSSIAN_CHARSET\r\n  Caption = '\xD0\x9F\xD1\x80\xD0\xB8'\r\n");
    EXPECT_EQ(FormTextForTerminal("  Font.Charset = EASTEUROPE_CHARSET\r\n  Caption = '\x8A'\r\n"),
              "  Font.Charset = EASTEUROPE_CHARSET\r\n  Caption = '\xC5\xA0'\r\n");
    // ASCII bytes are the same in UTF-8, so the line ends pass through too.
    EXPECT_EQ(FormTextForTerminal("plain ASCII\r\n"), "plain ASCII\r\n");
}

}  // namespace
}  // namespace vsk::cli
