#include "preview/form_width_review.h"

#include <gtest/gtest.h>

#include "review/translation_review.h"

namespace vsk::preview {
namespace {

// A form's findings find their entries' lines in one pass over its texts,
// as the key-by-key search finds them: letter case ignored, the first text
// of a key answering, a text without an entry none.
TEST(EntryLines, GiveTheLineOfTheEntryThatAnsweredAsTheSearchByKeyDoes) {
    const engine::LanguageFile::Entry first{"Button1.Caption", "OK", 7}, again{"Button1.Caption", "Fine", 9},
        item{"List.Item2", "b", 12};
    std::vector<engine::LookedUpText> texts(4);
    texts[0].key = "Button1.Caption";
    texts[0].entry = &first;
    texts[1].key = "BUTTON1.CAPTION";
    texts[1].entry = &again;
    texts[2].key = "List.Item1";  // no entry
    texts[3].key = "List.Item2";
    texts[3].entry = &item;
    const EntryLines lines(texts);
    for (const char* key : {"Button1.Caption", "button1.caption", "List.Item1", "List.Item2", "Other.Hint"}) {
        EXPECT_EQ(lines(key), EntryLineOf(texts, key)) << key;
    }
    EXPECT_EQ(lines("button1.CAPTION"), 7);
    EXPECT_EQ(lines("List.Item2"), 12);
    EXPECT_EQ(lines("List.Item1"), 0);
}

}  // namespace
}  // namespace vsk::preview
