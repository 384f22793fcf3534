#include "engine/lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/language_file.h"

namespace vsk::engine {
namespace {

TEST(EscapeApostrophes, InsertsACodeAndANewRunAfterEveryApostrophe) {
    struct Case {
        std::string value, escaped;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"It's", "It'#39's"},
        {"'", "'#39'"},
        {"''", "'#39''#39'"},
        {"'quoted'", "'#39'quoted'#39'"},
        {"\xE6'\xF8", "\xE6'#39'\xF8"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeApostrophes(c.value), c.escaped) << c.value;

    std::string longValue(300, 'x');
    longValue[9] = '\'';
    longValue[279] = '\'';
    // Both cuts fall just behind an apostrophe: characters 0 to 9, then 10 to 279, then the last
    // 20, so 300 characters become 308.
    std::string expected = longValue.substr(0, 10) + "#39'" + longValue.substr(10, 270) + "#39'" + longValue.substr(280);
    EXPECT_EQ(EscapeApostrophes(longValue), expected);
}

TEST(LanguageFileLookup, AnswersTheMarkerOrTheEscapedValue) {
    // B holds the marker itself, so its answer equals that of a missing key; the empty C must
    // answer "" instead.
    LanguageFile file = LanguageFile::Parse(
        "[Form1]\r\n"
        "A.Caption=Hello\r\n"
        "B.Caption=#0\r\n"
        "C.Caption=\r\n"
        "D.Caption=It's\r\n"
        "E.Caption=#0 \r\n"
        "F.Caption=#00\r\n");
    LanguageFileLookup lookup(file);
    struct Case {
        std::string form, key, answer;
    } cases[] = {
        {"Form1", "A.Caption", "Hello"},
        {"FORM1", "a.caption", "Hello"},
        {"Form1", "Missing.Caption", "#0"},
        {"Form2", "A.Caption", "#0"},
        {"Form1", "B.Caption", "#0"},
        {"Form1", "C.Caption", ""},
        {"Form1", "D.Caption", "It'#39's"},
        {"Form1", "E.Caption", "#0"},  // the blank after it is no part of the value
        {"Form1", "F.Caption", "#00"},
    };
    for (const Case& c : cases) EXPECT_EQ(lookup.LookupTranslation(c.form, c.key, ""), c.answer) << c.form << "/" << c.key;
}

// No window offers a text made for another: a translation to review is held
// back, and the form keeps its own text there, as without an entry.
TEST(LanguageFileLookup, HoldsBackWhatIsToReviewUnlessToldToUseIt) {
    const LanguageFile file = LanguageFile::Parse(
        "[F]\r\n"
        ";~ source: Production\r\nItem3=Produktion\r\n"          // line 3: the form now says Marketing
        ";~ source: Open\r\nOpen.Caption=\xD6" "ffnen\r\n"          // line 5: still its text
        ";~ fuzzy\r\n;~ source: Save\r\nSave.Caption=Speichern\r\n"  // line 8: carried by its text
        ";~ source: It's\r\nQuote.Caption=Es ist's\r\n"          // line 10: an apostrophe in the form's value
        ";~ source: Plain\r\nNone.Caption=#0\r\n"                // line 12: no translation asked
        "Bare.Caption=Ohne\r\n");                                // no marks: used as always
    struct Case {
        const char* key;
        const char* formValue;  // as the text form writes it
        std::string_view given, givenUsingChanged;
    } cases[] = {
        {"Item3", "'Marketing'", kNoTranslation, "Produktion"},
        {"Open.Caption", "'Open'", "\xD6" "ffnen", "\xD6" "ffnen"},
        {"Save.Caption", "'Save'", kNoTranslation, "Speichern"},
        {"Quote.Caption", "'It'#39's'", "Es ist'#39's", "Es ist'#39's"},
        {"None.Caption", "'Plain'", kNoTranslation, kNoTranslation},
        {"Bare.Caption", "'Something else'", "Ohne", "Ohne"},
        {"Absent.Caption", "'x'", kNoTranslation, kNoTranslation},
    };
    LanguageFileLookup held(file), used(file, true);
    for (const Case& c : cases) {
        EXPECT_EQ(held.LookupTranslation("F", c.key, c.formValue), c.given) << c.key;
        EXPECT_EQ(used.LookupTranslation("F", c.key, c.formValue), c.givenUsingChanged) << c.key;
    }
    const std::vector<HeldBackTranslation> heldBack = held.TakeHeldBack();
    ASSERT_EQ(heldBack.size(), 2u);
    EXPECT_EQ(heldBack[0].key, "Item3");
    EXPECT_EQ(heldBack[0].line, 3);
    EXPECT_EQ(heldBack[0].why, ReviewReason::SourceChanged);
    EXPECT_EQ(heldBack[1].key, "Save.Caption");
    EXPECT_EQ(heldBack[1].line, 8);
    EXPECT_EQ(heldBack[1].why, ReviewReason::CarriedByText);
    EXPECT_TRUE(held.TakeHeldBack().empty()) << "taken once";
    EXPECT_TRUE(used.TakeHeldBack().empty());
}

}  // namespace
}  // namespace vsk::engine
