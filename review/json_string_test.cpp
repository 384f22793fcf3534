#include "review/json_string.h"

#include <gtest/gtest.h>

namespace vsk::engine {
namespace {

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsEveryByteAsItsLatin1Character) {
    struct Case {
        std::string_view bytes, json;
    } cases[] = {
        {"", R"("")"},
        {"Form1.Caption", R"("Form1.Caption")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\Vesko\\A.DFM", R"("C:\\Vesko\\A.DFM")"},
        {"a\r\nb\tc", R"("a\r\nb\tc")"},
        {std::string_view("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"\x7f", R"("\u007f")"},
        // ANSI bytes, not UTF-8: each one its own character.
        {"\xE6\xF8\xE5", R"("\u00e6\u00f8\u00e5")"},
        {"\xC3\xA6", R"("\u00c3\u00a6")"},
        {"\x80\xFF", R"("\u0080\u00ff")"},
        {"/ and '", R"("/ and '")"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonString(c.bytes), c.json) << c.json;
}

// UTF-8 text as its characters; bytes that are no UTF-8 kept as escapes of
// lone surrogates, which no valid text gives.
TEST(JsonText, CharactersAsTheyAreAndEveryOtherByteKept) {
    struct Case {
        std::string_view text, json;
    } cases[] = {
        {"", R"("")"},
        {"say \"hi\"\\", R"("say \"hi\"\\")"},
        {std::string_view("a\r\n\0\x1f\x7f", 6), R"("a\r\n\u0000\u001f\u007f")"},
        {"\xC3\xA6\xC5\x91\xD0\xAF\xE2\x80\xA6\xF0\x9F\x98\x80", "\"\xC3\xA6\xC5\x91\xD0\xAF\xE2\x80\xA6\xF0\x9F\x98\x80\""},
        {"\xE6.dfm", R"("\udce6.dfm")"},                      // a Latin-1 name
        {"\xC3", R"("\udcc3")"},                              // cut short
        {"\xC0\x80", R"("\udcc0\udc80")"},                    // overlong
        {"\xED\xA0\x80", R"("\udced\udca0\udc80")"},          // a surrogate in UTF-8
        {"\xF4\x90\x80\x80", R"("\udcf4\udc90\udc80\udc80")"},  // above U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(JsonText(c.text), c.json) << c.json;
}

}  // namespace
}  // namespace vsk::engine
