#include "language/code_page_utf8.h"

#include <gtest/gtest.h>

namespace vsk::engine {
namespace {

TEST(CodePageToUtf8, EachByteAsTheCharacterItStandsFor) {
    struct Case {
        CodePage codePage;
        std::string_view bytes, utf8;
    } cases[] = {
        {CodePage::Windows1252, "Gr\xF6\xDF" "e &Datei...", "Gr\xC3\xB6\xC3\x9F" "e &Datei..."},
        {CodePage::Windows1252, "\x80\x85", "\xE2\x82\xAC\xE2\x80\xA6"},  // euro, ellipsis
        {CodePage::Windows1250, "Megnyit\xE1s \xF5\xFB", "Megnyit\xC3\xA1s \xC5\x91\xC5\xB1"},
        {CodePage::Windows1251, "\xCE\xF2\xEA\xF0\xFB\xF2\xFC", "\xD0\x9E\xD1\x82\xD0\xBA\xD1\x80\xD1\x8B\xD1\x82\xD1\x8C"},
        // Undefined in the code page: the control character of its value, as Windows converts it.
        {CodePage::Windows1252, "\x81", "\xC2\x81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(CodePageToUtf8(c.bytes, c.codePage), c.utf8);
    }
}

// Every byte of each code page comes back from its UTF-8, the undefined
// ones too; what the code page cannot hold, or damaged UTF-8, is named.
TEST(Utf8ToCodePage, IsTheWayBackOfCodePageToUtf8) {
    std::string every;
    for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
    for (CodePage codePage : {CodePage::Windows1250, CodePage::Windows1251, CodePage::Windows1252}) {
        SCOPED_TRACE(static_cast<int>(codePage));
        EXPECT_EQ(Utf8ToCodePage(CodePageToUtf8(every, codePage), codePage), every);
    }
    struct Case {
        CodePage codePage;
        std::string utf8;
        char32_t missing;
    } const cases[] = {
        {CodePage::Windows1252, "Ok \xD0\x9E", 0x041E},   // Cyrillic O in a Western code page
        {CodePage::Windows1251, "\xC3\xB6", 0x00F6},      // o umlaut in the Cyrillic one
        {CodePage::Windows1252, "ab\xC3", 0xFFFD},         // a character cut short
        {CodePage::Windows1250, "\xED\xA0\x80", 0xFFFD},  // a surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        char32_t missing = 0;
        EXPECT_EQ(Utf8ToCodePage(c.utf8, c.codePage, &missing), std::nullopt);
        EXPECT_EQ(missing, c.missing);
    }
}

}  // namespace
}  // namespace vsk::engine
