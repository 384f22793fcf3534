/*
 * Pins the arithmetic of MatchScore and, through a small memory filled by Add, the order, the
 * removal of repeats and the threshold of Find.
 */
#include <gtest/gtest.h>

#include "exchange/translation_memory.h"

namespace vsk::exchange {
namespace {

TEST(MatchScore, ScoresLikeTextsAsCatToolsShowThem) {
    const struct {
        const char* a;
        const char* b;
        int score;
    } cases[] = {
        {"Save", "Save", 100},
        {"&Save", "Sa&ve", 99},      // only the accelerator differs: near, not the same
        {"Save file", "Save files", 90},
        {"Open the customer", "Open a customer", 82},  // 3 of 17 characters: 82.4, never rounded up
        {"Save", "Print", 0},
        {"", "", 100},
    };
    // Edit distance is symmetric, so each pair is tried both ways round.
    for (const auto& c : cases) {
        EXPECT_EQ(MatchScore(c.a, c.b), c.score) << c.a << " / " << c.b;
        EXPECT_EQ(MatchScore(c.b, c.a), c.score) << c.b << " / " << c.a;
    }
}

TEST(TranslationMemory, FindsTheSameTextFirstAndLikeOnesWithTheirScore) {
    TranslationMemory m;
    m.Add({"Save file", "Datei speichern", "a.tmx"});
    m.Add({"Save files", "Dateien speichern", "a.tmx"});
    m.Add({"Save file", "Datei speichern", "b.po"});  // the same translation once
    m.Add({"Print", "Drucken", "a.tmx"});
    m.Add({"Cancel", "Cancel", "a.tmx"});             // untranslated: no memory of it
    const std::vector<MemoryMatch> found = m.Find("Save file");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].unit->translation, "Datei speichern");
    EXPECT_EQ(found[0].score, 100);
    EXPECT_EQ(found[1].unit->translation, "Dateien speichern");
    // One inserted character over the longer text's ten costs 10.
    EXPECT_EQ(found[1].score, 90);
    EXPECT_TRUE(m.Find("Cancel").empty());
    // Against "Print", 3 edits over 5 characters score 40, under the default minimum of 75; the
    // "Save" units already fail on length.
    EXPECT_TRUE(m.Find("Exit").empty());
    // Add refused "Cancel" but stored the repeated pair: repeats are removed only in what Find
    // returns.
    EXPECT_EQ(m.Size(), 4u);
}

}  // namespace
}  // namespace vsk::exchange
