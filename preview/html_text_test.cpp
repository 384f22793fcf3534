#include "preview/html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vsk::preview {
namespace {

// A page is UTF-8: text that is strict UTF-8 goes in as it is, every other
// byte as its Windows-1252 character, so that nothing invalid reaches the
// browser and markup is always escaped.
TEST(HtmlEscape, StrictUtf8AsItIsOtherBytesAsWindows1252) {
    struct Case {
        const char* name;
        std::string in, out;
    };
    const Case cases[] = {
        {"markup", "<img src=x onerror='a&b'>", "&lt;img src=x onerror=&#39;a&amp;b&#39;&gt;"},
        {"UTF-8 letters", "\xC3\x89t\xC3\xA9 \xD0\x96 \xE2\x80\xA6 \xF0\x9F\x98\x80",
         "\xC3\x89t\xC3\xA9 \xD0\x96 \xE2\x80\xA6 \xF0\x9F\x98\x80"},
        {"a code-page byte", "Gr\xF6\xDF" "e", "Gr\xC3\xB6\xC3\x9F" "e"},
        {"overlong form", "\xE0\x80\x80", "\xC3\xA0\xE2\x82\xAC\xE2\x82\xAC"},
        {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xEF\xBF\xBD\xE2\x82\xAC\xE2\x82\xAC"},  // 0x90: none in 1252
        {"lead byte of nothing", "\xF5\x80\x80", "\xC3\xB5\xE2\x82\xAC\xE2\x82\xAC"},
        {"cut sequence at the end", "a\xC3", "a\xC3\x83"},
    };
    for (const Case& c : cases) EXPECT_EQ(HtmlEscape(c.in), c.out) << c.name;
}

}  // namespace
}  // namespace vsk::preview
