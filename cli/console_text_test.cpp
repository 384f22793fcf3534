/*
 * Checks what AppendConsoleText makes of whole texts, each in one final call, and of a text cut
 * inside a character, where the second call gets the bytes the first did not take.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/console_text.h"

namespace vsk::cli {
namespace {

// A final call has to take every byte, whatever the bytes are.
std::u16string Whole(const std::string& bytes) {
    std::u16string out;
    EXPECT_EQ(AppendConsoleText(bytes, true, out), bytes.size());
    return out;
}

// Bytes that form no valid sequence are taken singly: ED A0 80 gives U+00ED, U+00A0 and U+20AC.
TEST(ConsoleText, Utf8AsItsCharactersOtherBytesAsWindows1252) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string wide;
    } cases[] = {
        {"ASCII", "Form file: A.DFM\n", u"Form file: A.DFM\n"},
        {"two, three and four bytes", "\xC3\xB8 \xE6\xBC\xA2 \xF0\x9F\x98\x80", u"\u00F8 \u6F22 \U0001F600"},
        {"a form's Windows-1252 text", "K\xF8" "ber \x80 \x96", u"K\u00F8ber \u20AC \u2013"},
        {"a position Windows-1252 leaves undefined", "\x81", u"\uFFFD"},
        {"a lead byte without its rest", "\xC3" "A", u"\u00C3A"},
        {"an overlong form", "\xC0\xAF", u"\u00C0\u00AF"},
        {"a surrogate", "\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\u00F4\uFFFD\u20AC\u20AC"},
    };
    for (const Case& c : cases) EXPECT_EQ(Whole(c.bytes), c.wide) << c.what;
}

TEST(ConsoleText, ASequenceCutBetweenTwoFlushesWaitsForItsRest) {
    const std::string text = "a\xE6\xBC\xA2";
    // The text has four bytes, so the cuts fall after 1, 2 and 3. Each time only the "a" is taken,
    // and the second call starts again at E6.
    for (std::size_t cut = 1; cut < text.size(); ++cut) {
        std::u16string out;
        const std::size_t taken = AppendConsoleText(text.substr(0, cut), false, out);
        EXPECT_EQ(taken, 1u) << cut;
        AppendConsoleText(text.substr(taken), true, out);
        EXPECT_EQ(out, u"a\u6F22") << cut;
    }
    // At the end of the output there is no rest to wait for.
    std::u16string out;
    EXPECT_EQ(AppendConsoleText("a\xE6\xBC", true, out), 3u);
    EXPECT_EQ(out, u"a\u00E6\u00BC");
    // What cannot begin a sequence is not waited for.
    out.clear();
    // "b" is no continuation byte, so E6 is settled at once even though the call is not final.
    EXPECT_EQ(AppendConsoleText("\xE6" "b", false, out), 2u);
    EXPECT_EQ(out, u"\u00E6b");
}

}  // namespace
}  // namespace vsk::cli
