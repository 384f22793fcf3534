/*
 * Checks the PO writer and reader against each other and against literal PO text. OneOfEach
 * supplies a document with an entry in each of four states, which the first test writes, compares
 * piece by piece and reads back. The other tests feed the reader text as other tools lay it out,
 * then malformed text whose error message and line must match, and take msgctxt strings apart.
 */
#include <gtest/gtest.h>

#include "exchange/po_file.h"
#include "platform/errors.h"

namespace vsk::exchange {
namespace {

// The order of the entries matters: the first test addresses the messages it reads back by index,
// 2 being the one to review and 3 the obsolete one.
ExchangeDocument OneOfEach() {
    ExchangeDocument d;
    d.languageFile = "VSKLANG.GER";
    d.languageTag = "de-DE";
    auto entry = [](std::string key, std::string source, std::string translation, TranslationState state) {
        ExchangeEntry e;
        e.section = "Main";
        e.key = std::move(key);
        e.source = std::move(source);
        e.translation = std::move(translation);
        e.state.state = state;
        e.files = {"MAIN.DFM", "sub dir/OTHER.DFM"};
        e.lines = {12, 0};  // the second form's line unknown
        return e;
    };
    d.entries.push_back(entry("A.Caption", "&Open", "\xC3\x96&ffnen", TranslationState::Translated));
    // Holds a CR LF, quotes, a tab and a backslash, so that this one text runs through the
    // splitting into lines and five of the escapes.
    d.entries.push_back(entry("B.Hint", "Line one\r\nLine \"two\"\t\\", "", TranslationState::Untranslated));
    d.entries.push_back(entry("C.Caption", "Save as...", "Speichern...", TranslationState::ToReview));
    // back() is still C.Caption here; an entry pushed before these two lines would take the
    // previous source and the note instead.
    d.entries.back().state.previousSource = "Save...";
    d.entries.back().notes = {"button, 75 px"};
    d.entries.push_back(entry("Old.Caption", "Old", "Alt", TranslationState::Obsolete));
    return d;
}

TEST(PoFile, WritesEachStateAsGettextDoesAndReadsItBack) {
    const std::string po = WritePo(OneOfEach(), "vsktrans 1");
    EXPECT_NE(po.find("\"Language: de\\n\"\n"), std::string::npos) << po;
    EXPECT_NE(po.find("#: MAIN.DFM:12 sub_dir/OTHER.DFM\nmsgctxt \"[Main] A.Caption\"\nmsgid \"&Open\"\nmsgstr \"\xC3\x96&ffnen\"\n"),
              std::string::npos)
        << po;
    // The text is split after its line break, so the keyword's line holds "" and the \r stays in
    // the first part, before the \n.
    EXPECT_NE(po.find("msgid \"\"\n\"Line one\\r\\n\"\n\"Line \\\"two\\\"\\t\\\\\"\nmsgstr \"\"\n"), std::string::npos) << po;
    EXPECT_NE(po.find("#. button, 75 px\n#: MAIN.DFM:12 sub_dir/OTHER.DFM\n#, fuzzy\n#| msgid \"Save...\"\nmsgctxt"),
              std::string::npos)
        << po;
    EXPECT_NE(po.find("\n#~ msgctxt \"[Main] Old.Caption\"\n#~ msgid \"Old\"\n#~ msgstr \"Alt\"\n"), std::string::npos) << po;

    const PoFile back = ReadPo(po, "x.po");
    // Four and not five, as the header entry goes to back.header.
    ASSERT_EQ(back.messages.size(), 4u);
    EXPECT_EQ(PoHeaderField(back.header, "Content-Type"), "text/plain; charset=UTF-8");
    const ExchangeDocument d = OneOfEach();
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(back.messages[i].context, EntryContext(d.entries[i].section, d.entries[i].key));
        EXPECT_EQ(back.messages[i].id, d.entries[i].source);
        EXPECT_EQ(back.messages[i].str, d.entries[i].translation);
    }
    EXPECT_TRUE(back.messages[2].fuzzy);
    EXPECT_EQ(back.messages[2].previousId, "Save...");
    EXPECT_TRUE(back.messages[3].obsolete);
    EXPECT_FALSE(back.messages[0].fuzzy || back.messages[0].obsolete);
}

// The string "d" after the previous msgid has no "#|" of its own and must still be joined to "ol".
TEST(PoFile, ReadsWhatOtherToolsWrite) {
    // Escapes of every kind, a plural message, flags beside fuzzy, comments
    // of every kind, CR LF lines, an obsolete previous msgid.
    const std::string po =
        "# translator's note\r\n"
        "msgid \"\"\r\nmsgstr \"\"\r\n\"Content-Type: text/plain; charset=utf-8\\n\"\r\n\r\n"
        "#. extracted\r\n#: a.c:1\r\n#, c-format, fuzzy\r\n#| msgctxt \"old\"\r\n#| msgid \"ol\"\r\n\"d\"\r\n"
        "msgctxt \"[S] K\"\r\nmsgid \"\\x41\\102\\a\"\r\nmsgstr \"x\"\r\n\r\n"
        "msgid \"one\"\r\nmsgid_plural \"many\"\r\nmsgstr[0] \"eins\"\r\nmsgstr[1] \"viele\"\r\n\r\n"
        "#~ msgid \"gone\"\r\n#~ msgstr \"weg\"\r\n";
    const PoFile f = ReadPo(po, "x.po");
    ASSERT_EQ(f.messages.size(), 3u);
    // \x41 is 65, an A, and \102 is octal for 66, a B.
    EXPECT_EQ(f.messages[0].id, "AB\a");
    EXPECT_TRUE(f.messages[0].fuzzy);
    // The previous msgctxt, whose text is also "old", is dropped; this value comes from "ol" and
    // "d".
    EXPECT_EQ(f.messages[0].previousId, "old");
    EXPECT_EQ(f.messages[0].flags, (std::vector<std::string>{"c-format", "fuzzy"}));
    EXPECT_EQ(f.messages[1].str, "eins");
    EXPECT_TRUE(f.messages[2].obsolete);
    EXPECT_EQ(f.messages[2].str, "weg");
}

TEST(PoFile, RefusesWhatIsNoPoNamingTheLine) {
    const struct {
        const char* text;
        const char* why;
        int line;
    } cases[] = {
        {"msgid \"a\"\nmsgstr \"b", "a string without its quotes", 2},
        {"msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"\"\n", "a msgid without its msgstr", 1},
        {"msgid \"a\\q\"\nmsgstr \"\"\n", "an unknown escape \\q", 1},
        {"msgid \"a\"\nmsgstr \"b\"\nmsgid \"a\"\nmsgstr \"c\"\n", "a message repeated", 3},
        {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n", "its charset is ISO-8859-1", 1},
        {"\"text\"\n", "a string that follows no keyword", 1},
        {"msgid \"a\"\nmsgfoo \"b\"\n", "an unknown keyword \"msgfoo\"", 2},
    };
    // Reaching ADD_FAILURE means the text was accepted. The reason is searched for within the
    // message, so a case may give only its beginning, as "a message repeated" does.
    for (const auto& c : cases) {
        try {
            ReadPo(c.text, "in.po");
            ADD_FAILURE() << c.text;
        } catch (const EParserError& e) {
            EXPECT_NE(e.Message().find(std::string("in.po: not a valid PO file: ") + c.why), std::string::npos) << e.Message();
            EXPECT_EQ(e.line, c.line) << c.text;
        }
    }
}

TEST(PoFile, ContextNamesSectionAndKey) {
    std::string section, key;
    EXPECT_TRUE(SplitEntryContext(EntryContext("Form1", "Item.Caption"), section, key));
    EXPECT_EQ(section, "Form1");
    EXPECT_EQ(key, "Item.Caption");
    EXPECT_TRUE(SplitEntryContext("[] K", section, key));
    EXPECT_EQ(section, "");
    // In turn these lack the brackets, the blank after the bracket, the key, and everything.
    for (const char* bad : {"Form1 Item", "[Form1]Item", "[Form1] ", ""}) EXPECT_FALSE(SplitEntryContext(bad, section, key)) << bad;
}

}  // namespace
}  // namespace vsk::exchange
