#include "engine/lookup.h"

#include <gtest/gtest.h>

#include <string>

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
    std::string expected = longValue.substr(0, 10) + "#39'" + longValue.substr(10, 270) + "#39'" + longValue.substr(280);
    EXPECT_EQ(EscapeApostrophes(longValue), expected);
}

TEST(LanguageFileLookup, AnswersTheMarkerOrTheEscapedValue) {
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

}  // namespace
}  // namespace vsk::engine
