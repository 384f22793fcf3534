/*
 * Checks the rewriting of language files byte for byte: a table of files before and after, each
 * with its edits, runs through RewriteLanguageFile in code page, UTF-8 and UTF-16 form. Further
 * tests hold that no edits change nothing, that awkward values survive being parsed again by
 * LanguageFile, and that a character the encoding lacks is refused. The last one covers LineTexts
 * and CommentsAbove, which work as a pair: the first makes the lines that the second searches.
 * Line numbers in the edits count from 1 and refer to the file before the rewrite.
 */
#include "editor/language_file_rewrite.h"

#include <gtest/gtest.h>

#include "language/language_file.h"
#include "platform/errors.h"

namespace vsk::editor {
namespace {

using engine::CodePage;
using engine::TextEncoding;

// UTF-8 text as UTF-16 LE bytes (ASCII and Latin-1 only: the tests' texts).
std::string Utf16Le(std::string_view latin1, bool mark) {
    std::string out = mark ? std::string("\xFF\xFE") : std::string();
    // A Latin-1 byte is its own code point, below U+0100, so the unit's high byte is zero: 0xFC
    // becomes FC 00.
    for (unsigned char c : latin1) {
        out += static_cast<char>(c);
        out += '\0';
    }
    return out;
}

// An edit of a line that exists. Section and key stay empty, as the line alone finds the entry;
// without a source the recorded one is left as it is.
EntryRewrite Edit(int line, std::string value, std::optional<std::string> source = std::nullopt) {
    EntryRewrite e;
    e.line = line;
    e.value = std::move(value);
    e.source = std::move(source);
    return e;
}

EntryRewrite KeptEdit(int line, std::string value, std::string source) {
    EntryRewrite e = Edit(line, std::move(value), std::move(source));
    e.kept = true;
    return e;
}

// `before` and `after` are raw bytes in `encoding`, while the edits hold UTF-8: the value C3 A9 is
// expected as the single byte E9 in a Windows-1252 file.
struct Case {
    const char* what;
    std::string before;
    TextEncoding encoding;
    std::vector<EntryRewrite> edits;
    std::string after;
};

TEST(RewriteLanguageFile, ChangesTheEditedLinesAndKeepsEveryOtherByte) {
    const std::string bom = "\xEF\xBB\xBF";
    EntryRewrite added;
    added.sectionLine = 1;
    added.section = "Main";
    added.key = "Fresh.Caption";
    added.value = "Neu";
    added.source = "New";
    // Neither line is set, which asks for a new section at the end of the file.
    EntryRewrite newSection;
    newSection.section = "Other";
    newSection.key = "Go.Caption";
    newSection.value = "Los";
    newSection.source = "Go";
    const std::vector<Case> cases = {
        {"a value in Windows-1252, CR LF, comments and blank lines kept",
         "; a comment \xE4\r\n[Main]\r\n\r\n  Ok.Caption = OK \r\nNo.Caption=Nein\r\n", TextEncoding::CodePageBytes,
         {Edit(4, "Gut")},
         "; a comment \xE4\r\n[Main]\r\n\r\n  Ok.Caption =Gut\r\nNo.Caption=Nein\r\n"},
        {"the recorded source set and the review mark removed, UTF-8 with its mark, LF",
         bom + "[Main]\n; changed: the form's text was \"Open\", is now \"Open...\";\n"
               "; check the translation, then give the source line the new text\n"
               ";~ source: Open\nOpen.Caption=\xC3\x96" "ffnen\n; tail\n",
         TextEncoding::Utf8WithBom, {Edit(5, "\xC3\x96" "ffnen...", "Open...")},
         bom + "[Main]\n;~ source: Open...\nOpen.Caption=\xC3\x96" "ffnen...\n; tail\n"},
        {"a source recorded where there was none, in the entry's line end; no final line end kept",
         "[Main]\r\nA.Caption=x\r\nB.Caption=y", TextEncoding::CodePageBytes, {Edit(3, "z", " B ")},
         "[Main]\r\nA.Caption=x\r\n;~ source: \" B \"\r\nB.Caption=z"},
        {"CR line ends", "[Main]\rA.Caption=x\rB.Caption=y\r", TextEncoding::CodePageBytes, {Edit(2, "\xC3\xA9")},
         "[Main]\rA.Caption=\xE9\rB.Caption=y\r"},
        {"an entry added after its section's last line, before the blank line",
         "[Main]\r\nA.Caption=x\r\n\r\n[Next]\r\nB.Caption=y\r\n", TextEncoding::CodePageBytes, {added},
         "[Main]\r\nA.Caption=x\r\n;~ source: New\r\nFresh.Caption=Neu\r\n\r\n[Next]\r\nB.Caption=y\r\n"},
        {"a new section at the end", "[Main]\nA.Caption=x", TextEncoding::CodePageBytes, {newSection},
         "[Main]\nA.Caption=x\n\n[Other]\n;~ source: Go\nGo.Caption=Los\n"},
        {"a line without \"=\" gets one", "[Main]\r\nA.Caption\r\n", TextEncoding::CodePageBytes, {Edit(2, "a")},
         "[Main]\r\nA.Caption=a\r\n"},
        {"the form's own text kept on purpose: marked, above its source",
         "[Main]\r\n;~ source: OK\r\nOk.Caption=Gut\r\n", TextEncoding::CodePageBytes, {KeptEdit(3, "OK", "OK")},
         "[Main]\r\n;~ kept\r\n;~ source: OK\r\nOk.Caption=OK\r\n"},
        {"a kept mark goes with a translation", "[Main]\n;~ kept\n;~ source: OK\nOk.Caption=OK\n",
         TextEncoding::CodePageBytes, {Edit(4, "Gut", "OK")}, "[Main]\n;~ source: OK\nOk.Caption=Gut\n"},
        {"the marks of a file's versions go too",
         "[Main]\r\n; mine\r\n;~ fuzzy: the form's text changed\r\n;~ previous: Open\r\n;~ source: Open...\r\nO.Caption=Auf\r\n",
         TextEncoding::CodePageBytes, {Edit(6, "Auf...", "Open...")},
         "[Main]\r\n; mine\r\n;~ source: Open...\r\nO.Caption=Auf...\r\n"},
        {"UTF-16 LE with its mark", Utf16Le("[Main]\r\n; note\r\nA.Caption=x\r\n", true), TextEncoding::Utf16Le,
         {Edit(3, "\xC3\xBC", "A")}, Utf16Le("[Main]\r\n; note\r\n;~ source: A\r\nA.Caption=\xFC\r\n", true)},
    };
    for (const Case& c : cases) {
        const std::string after = RewriteLanguageFile(c.before, c.encoding, CodePage::Windows1252, c.edits);
        EXPECT_EQ(after, c.after) << c.what;
    }
}

// The encoding given does not fit all of these: a UTF-8 mark and UTF-16 text are both passed as
// code page bytes. The UTF-16 one has an odd length besides (2 + 16 + 1 = 19 bytes), so decoding
// it in pairs and writing it again could lose the last byte.
TEST(RewriteLanguageFile, NoEditsGiveTheFileBackByteForByte) {
    for (const std::string& bytes : {std::string("\xEF\xBB\xBF; x\r\n[A]\nB=c\r\n\r\n"), std::string("no end"),
                                     std::string(""), Utf16Le("[A]\r\nB=c", true) + "\x01"})
        EXPECT_EQ(RewriteLanguageFile(bytes, TextEncoding::CodePageBytes, CodePage::Windows1252, {}), bytes);
}

TEST(RewriteLanguageFile, ReadsBackAsTheValuesGiven) {
    // Blanks at the ends and quotes are kept by the value's own quotes.
    const std::string before = "[Main]\r\nA.Caption=x\r\n";
    for (const std::string& value : {std::string(" padded "), std::string("\"quoted\""), std::string("It's"),
                                     std::string("")}) {
        const std::string after = RewriteLanguageFile(before, TextEncoding::CodePageBytes, CodePage::Windows1252,
                                                      {Edit(2, value, "x")});
        const engine::LanguageFile file = engine::LanguageFile::Parse(after);
        const engine::LanguageFile::Entry* e = file.FindEntry("Main", "A.Caption");
        // Stops the test here, as the next checks read through the pointer.
        ASSERT_NE(e, nullptr) << after;
        EXPECT_EQ(e->value, value) << after;
        EXPECT_EQ(file.RecordedSource(*e).value_or("none"), "x") << after;
    }
}

// C5 90 is U+0150, a capital O with double acute, which Windows-1252 has no byte for.
TEST(RewriteLanguageFile, RefusesACharacterTheCodePageLacks) {
    EXPECT_THROW(RewriteLanguageFile("[Main]\r\nA.Caption=x\r\n", TextEncoding::CodePageBytes, CodePage::Windows1252,
                                     {Edit(2, "\xC5\x90")}),
                 EEncodingError);
}

TEST(CommentsAbove, GivesTheNotesOfAnEntryUpToTheEntryBefore) {
    const std::string file = "[Main]\r\nA=1\r\n; new\r\n;   B.Caption=Vorschlag\r\n\r\n;~ source: b\r\nB.Caption=b\r\n";
    const std::vector<std::string> lines = LineTexts(file, TextEncoding::CodePageBytes, CodePage::Windows1252);
    EXPECT_EQ(CommentsAbove(lines, 7), (std::vector<std::string>{"; new", ";   B.Caption=Vorschlag", ";~ source: b"}));
    EXPECT_TRUE(CommentsAbove(lines, 2).empty());
}

}  // namespace
}  // namespace vsk::editor
