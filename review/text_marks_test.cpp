/*
 * Checks the mark scanners, CompareMarks and ShortText on short sample texts. The first three
 * tests are tables whose rows pair an input with the expected result, and one loop runs every row.
 * The rows share nothing, so a new case is one more row. The EXPECT macros do not end the test, so
 * one failing row does not hide the next.
 */
#include "review/text_marks.h"

#include <gtest/gtest.h>

namespace vsk::engine {
namespace {

TEST(AcceleratorKey, TheFirstMarkedCharacterInEitherCase) {
    // Literals such as "\xF6" "ffnen" are split because a hex escape takes in every hex digit that
    // follows, and the two letters f would become part of it.
    struct Case {
        std::string_view text;
        std::optional<char> key;
    } cases[] = {
        {"&File", 'F'},
        {"Save &as...", 'A'},
        {"E&xit", 'X'},
        {"&&Drag && drop", std::nullopt},  // "&&" is an ampersand
        {"Fish && &Chips", 'C'},
        {"Tom & Jerry", std::nullopt},  // before a blank: nothing marked
        {"End&", std::nullopt},
        {"&1 recent file", '1'},
        {"&\xF6" "ffnen", '\xD6'},  // a letter of the code page, folded as ASCII is
        {"&A and &B", 'A'},
        {"", std::nullopt},
    };
    // The text is printed on failure because all rows fail at this same line.
    for (const Case& c : cases) EXPECT_EQ(AcceleratorKey(c.text), c.key) << c.text;
}

TEST(Placeholders, FormatPlaceholdersInTextOrder) {
    // A '%' followed by the end or a blank, as in "Done: 100%" and "50% off", has neither type
    // letter nor digits, so the list stays empty.
    struct Case {
        std::string_view text;
        std::vector<std::string> placeholders;
    } cases[] = {
        {"Saving %s", {"%s"}},
        {"%d of %d files", {"%d", "%d"}},
        {"%0:s in %1:s", {"%0:s", "%1:s"}},
        {"Total: %-8.2f", {"%-8.2f"}},
        {"%*d", {"%*d"}},
        {"Done: 100%", {}},
        {"100%% sure", {}},
        {"50% off", {}},
        {"Error %1 in line %2", {"%1", "%2"}},
        {"%S and %X", {"%s", "%x"}},  // the type letter in either case
        {"plain", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Placeholders(c.text), c.placeholders) << c.text;
}

TEST(CompareMarks, WhatATranslationAddsOrLoses) {
    using Kind = MarkChange::Kind;
    struct Case {
        std::string_view form, translation;
        // In the order in which CompareMarks adds them, since comparing vectors depends on order.
        std::vector<Kind> kinds;
        std::string_view reasonPart;  // in the first change's reason
    } cases[] = {
        {"&File", "&Datei", {}, ""},
        {"&File", "Datei", {Kind::Accelerator}, "loses the accelerator &F"},
        {"File", "&Datei", {Kind::Accelerator}, "adds the accelerator &D"},
        {"&Open...", "&\xD6" "ffnen", {Kind::Ellipsis}, "loses the ellipsis"},
        {"&Open...", "&\xD6" "ffnen\x85", {}, ""},  // the ellipsis character of the code page
        {"Open", "\xD6" "ffnen...", {Kind::Ellipsis}, "adds an ellipsis"},
        {"Copy %s to %d", "%s nach %d kopieren", {}, ""},
        {"Copy %s to %d", "%s kopieren", {Kind::Placeholders}, "%s %d in the form's text, %s in the translation"},
        {"%0:s of %1:s", "%1:s von %0:s", {}, ""},  // numbered: the order may change
        {"%d files", "%s Dateien", {Kind::Placeholders}, "%d in the form's text, %s in the translation"},
        {"Size: %d%%", "Gr\xF6\xDF" "e: %d%%", {}, ""},
        {" Name:", "Name:", {Kind::Blanks}, "loses the blank at the start"},
        {"Name:  ", "Name:", {Kind::Blanks}, "loses the 2 blanks at the end"},
        {"Name", "Name ", {Kind::Blanks}, "adds 1 blank at the end"},
        {"one\r\ntwo", "eins zwei", {Kind::LineBreak}, "the form's text has 1 line break, the translation no line breaks"},
        {"&Print %s...", "Drucken", {Kind::Accelerator, Kind::Ellipsis, Kind::Placeholders}, "loses the accelerator &P"},
    };
    for (const Case& c : cases) {
        std::vector<MarkChange> changes = CompareMarks(c.form, c.translation);
        // The kinds are compared in full, the reasons only by a part of the first one.
        std::vector<Kind> kinds;
        for (const MarkChange& m : changes) kinds.push_back(m.kind);
        EXPECT_EQ(kinds, c.kinds) << c.form << " -> " << c.translation;
        // Rows without a change have no changes[0] to read. If a change was expected, the check of
        // the kinds has already failed.
        if (!changes.empty()) {
            EXPECT_NE(changes[0].reason.find(c.reasonPart), std::string::npos) << changes[0].reason;
        }
    }
}

TEST(ShortText, ControlCharactersShownAndLongTextsCut) {
    EXPECT_EQ(ShortText("a\r\nb"), "a#13#10b");
    // The limit of 10 leaves out the three dots, so the result has 13 characters.
    EXPECT_EQ(ShortText(std::string(50, 'x'), 10), "xxxxxxxxxx...");
    // A text of just the limit's length is not cut.
    EXPECT_EQ(ShortText("exactly10!", 10), "exactly10!");
}

}  // namespace
}  // namespace vsk::engine
