// UTF-8 from the engine to the Windows API's UTF-16 and back.
#include "ui/win32/wide_text.h"

#include <gtest/gtest.h>

namespace vsk::ui::win32 {
namespace {

TEST(WideText, Utf8RoundTrips) {
    struct Case {
        const char* utf8;
        const wchar_t* wide;
    } cases[] = {
        {"", L""},
        {"C:\\Vesko\\VSKLANG.GER", L"C:\\Vesko\\VSKLANG.GER"},
        {"Z:\\\xc3\x9c" "bersetzung \xd0\x9f\xd0\xb5\xd1\x80\xd0\xb5\xd0\xb2\xd0\xbe\xd0\xb4\\"
         "\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0.DFM",
         L"Z:\\\u00dcbersetzung \u041f\u0435\u0440\u0435\u0432\u043e\u0434\\\u0424\u043e\u0440\u043c\u0430.DFM"},
        {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\\\xe7\xaa\x97\xe4\xbd\x93.Dfm", L"\u65e5\u672c\u8a9e\\\u7a97\u4f53.Dfm"},
        {"\xf0\x9f\x98\x80.DFM", L"\U0001F600.DFM"},  // beyond the 16-bit plane: a surrogate pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Wide(c.utf8), c.wide) << c.utf8;
        EXPECT_EQ(Utf8(c.wide), c.utf8) << c.utf8;
    }
}

// Bytes that are not UTF-8 (a name from an ANSI source) are taken in the
// ANSI code page rather than lost.
TEST(WideText, BytesThatAreNotUtf8AreTakenInTheAnsiCodePage) {
    const std::wstring wide = Wide("Caf\xe9.DFM");
    ASSERT_EQ(wide.size(), 8u);
    EXPECT_EQ(wide.substr(0, 3), L"Caf");
    EXPECT_NE(wide[3], L'\0');
    EXPECT_EQ(wide.substr(4), L".DFM");
}

}  // namespace
}  // namespace vsk::ui::win32
