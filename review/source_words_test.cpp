#include "review/source_words.h"

#include <gtest/gtest.h>

namespace vsk::engine {
namespace {

// The counts translate-toolkit's pocount gives for the same texts.
TEST(SourceWords, CountedAsPocountCountsThem) {
    struct Case {
        const char* text;
        std::size_t words;
    } cases[] = {
        {"", 0},
        {"Open", 1},
        {"&Save as...", 2},
        {"  Table   Search  ", 2},
        {"-", 0},
        {"&", 1},
        {"Selection|Shows the selection sequence", 4},
        {"File.Open", 2},
        {"Version 0.1 (beta)", 3},
        {"%s of %d", 3},
        {"\xAB" "Zitat\xBB und \x85", 2},  // guillemets and an ellipsis of Windows-1252 are punctuation
        {"a\xA0" "b", 2},                   // a no-break space parts words
    };
    for (const Case& c : cases) EXPECT_EQ(SourceWords(c.text, CodePage::Windows1252), c.words) << c.text;
}

}  // namespace
}  // namespace vsk::engine
