/*
 * Checks ReadXliff alone, on small documents built as strings: how target states and approval
 * become translation states, and which documents are refused. Unit builds one trans-unit, and the
 * first test wraps it in a complete document before reading it.
 */
#include <gtest/gtest.h>

#include "exchange/xliff_file.h"
#include "platform/errors.h"

namespace vsk::exchange {
namespace {

// `attributes` must begin with a blank, as it is joined straight to the resname; `target` is a
// whole element or nothing at all.
std::string Unit(const std::string& attributes, const std::string& target) {
    return "<trans-unit id=\"[S] K\" resname=\"[S] K\"" + attributes + "><source>Open</source>" + target + "</trans-unit>";
}

// The states of XLIFF 1.2 (and of the tools that write it) as a language
// file keeps them.
TEST(XliffFile, ReadsTheStatesTheToolsWrite) {
    // The cases cover each branch of the state decision: a state that settles it, no state at all,
    // and a target that is empty, self-closed or absent. The unit's text is printed on failure to
    // tell which row it was.
    const struct {
        std::string unit;
        TranslationState state;
    } cases[] = {
        {Unit("", "<target state=\"translated\">Auf</target>"), TranslationState::Translated},
        {Unit(" approved=\"yes\"", "<target>Auf</target>"), TranslationState::Translated},
        {Unit("", "<target state=\"final\">Auf</target>"), TranslationState::Translated},
        {Unit("", "<target state=\"signed-off\">Auf</target>"), TranslationState::Translated},
        {Unit("", "<target state=\"needs-review-translation\">Auf</target>"), TranslationState::ToReview},
        {Unit(" approved=\"no\"", "<target state=\"needs-adaptation\">Auf</target>"), TranslationState::ToReview},
        {Unit("", "<target state=\"new\">Auf</target>"), TranslationState::Untranslated},
        {Unit(" approved=\"no\"", "<target state=\"needs-translation\">Auf</target>"), TranslationState::ToReview},  // po2xliff's fuzzy
        {Unit("", "<target state=\"needs-translation\"></target>"), TranslationState::Untranslated},
        {Unit("", "<target/>"), TranslationState::Untranslated},
        {Unit("", ""), TranslationState::Untranslated},
    };
    for (const auto& c : cases) {
        // The group around the unit makes the reader descend below the body, so the recursive walk
        // is tested with every row.
        const std::string xliff = "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\"><file original=\"A.DFM\" "
                                  "source-language=\"en\" datatype=\"winres\"><body><group>" +
                                  c.unit + "</group></body></file></xliff>";
        const std::vector<ImportedEntry> entries = ReadXliff(xliff, "x.xlf");
        ASSERT_EQ(entries.size(), 1u) << c.unit;
        EXPECT_EQ(entries[0].state, c.state) << c.unit;
        EXPECT_EQ(entries[0].section, "S");
        EXPECT_EQ(entries[0].key, "K");
        // The row with state "new" holds "Auf" and must still give an empty translation.
        EXPECT_EQ(entries[0].translation, c.state == TranslationState::Untranslated ? "" : "Auf") << c.unit;
    }
}

TEST(XliffFile, RefusesAnotherDocumentOrVersionAndAUnitWithoutSource) {
    // Each document fails at a different check: the root's name, its version, and the missing
    // source.
    for (const char* bad : {"<tmx version=\"1.4\"/>", "<xliff version=\"2.0\"><file/></xliff>",
                            "<xliff version=\"1.2\"><file><body><trans-unit id=\"a\"><target>x</target></trans-unit></body></file></xliff>"})
        EXPECT_THROW(ReadXliff(bad, "x.xlf"), EParserError) << bad;
}

}  // namespace
}  // namespace vsk::exchange
