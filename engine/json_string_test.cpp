#include "engine/json_string.h"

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

}  // namespace
}  // namespace vsk::engine
