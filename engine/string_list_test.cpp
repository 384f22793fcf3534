/*
 * Tests how string lists in form text are read, joined and translated, working from small texts
 * built line by line. Some tests call ReadListEntry or TranslateStringList directly on a reader.
 * The others send a whole form through TranslateForTest or TranslateFormText, so the form name,
 * component name and syntax state come from the scan itself. Translations come either from
 * language-file text or from a lookup that records what it is asked and translates nothing.
 * Expected outputs are compared whole, so lines around a list are checked along with its entries.
 */
#include "engine/string_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/test_support.h"
#include "platform/errors.h"

namespace vsk::engine {
namespace {

using test::Crlf;
using test::TranslateForTest;

// Each case checks two results: the joined text and how far the reader moved. In the
// lone-apostrophe cases, "' +" loses its plus sign and blank, then the apostrophe left over meets
// the next one and both go, leaving an empty string. If that next line is "' +" instead, " +"
// remains, which still ends in a plus sign, so the loop reads on and takes 'c' whole.
TEST(ReadListEntry, JoinsTheLinesOfOneEntry) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string entry;
        // Counts the blank lines skipped as well as those holding text: 'a' +, two blank lines and
        // 'b' make 4.
        int linesRead;
    } cases[] = {
        {"short entry", {"    'First'", "    'Second')"}, "'First'", 1},
        {"bare indentation skipped", {"      ", "        'Long' +", "        ' text')"}, "'Long text')", 3},
        {"three lines", {"    ", "      'a' +", "      'b' +", "      'c'"}, "'abc'", 4},
        {"empty string", {"    ''"}, "''", 1},
        {"codes only", {"    #39)"}, "#39)", 1},
        {"break after a code", {"      'abc'#13 +", "      'def')"}, "'abc'#13'def')", 2},
        {"break before a code", {"      'abc' +", "      #10'def'"}, "'abc'#10'def'", 2},
        {"break between codes", {"      #1055 +", "      #1088"}, "#1055#1088", 2},
        {"blank lines inside a continuation", {"      'a' +", "", "   ", "      'b'"}, "'ab'", 4},
        {"tabs are not blanks", {"\t'a'\t"}, "\t'a'\t", 1},
        {"longer than 255 stays whole", {"    '" + std::string(300, 'x') + "')"}, "'" + std::string(300, 'x') + "')", 1},
        {"lone apostrophes join into nothing", {"      ' +", "      '"}, "", 2},
        {"and into nothing that continues", {"      ' +", "      ' +", "      'c'"}, "'c'", 3},
        {"joined beyond 255 stays whole",
         {"      '" + std::string(200, 'a') + "' +", "      '" + std::string(200, 'b') + "')"},
         "'" + std::string(200, 'a') + std::string(200, 'b') + "')", 2},
    };
    for (const auto& c : cases) {
        // The extra line gives the reader something to run into: an entry that failed to stop in
        // time would raise the line count or pull 'next' into its text.
        std::string text = Crlf(c.lines) + "    'next'\r\n";
        StringSource source(text);
        LineReader reader(source);
        EXPECT_EQ(ReadListEntry(reader), c.entry) << c.name;
        EXPECT_EQ(reader.LineNumber(), c.linesRead) << c.name;
    }
}

// The four inputs end at different points: before any line, after a blank line only, straight
// after a plus sign, and after a plus sign followed by a blank line. The last two matter because a
// pending plus sign makes the next non-blank line compulsory, so a half-read entry must not be
// returned as if it were complete.
TEST(ReadListEntry, TheEndOfTheInputIsAnError) {
    for (std::string text : {"", "   \r\n", "  'a' +\r\n", "  'a' +\r\n  \r\n"}) {
        StringSource source(text, "list.txt");
        LineReader reader(source);
        try {
            ReadListEntry(reader);
            ADD_FAILURE() << "no error for [" << text << "]";
        } catch (const EParserError& e) {
            // The error has to carry the position where the input ran out and the name given to
            // the source, so both are compared with the reader and source used here.
            EXPECT_EQ(e.line, reader.EndLineNumber());
            EXPECT_EQ(e.file, "list.txt");
        }
    }
}

// One form run through the translator: `ini` is the language-file text, and `in` and `out` leave
// out the root header and the closing "end", which RunListCases adds to both.
struct ListCase {
    const char* name;
    std::string ini;
    std::vector<std::string> in;   // lines inside "object F: TF" ... "end"
    std::vector<std::string> out;
};

// Wraps each case in the same root object and compares the complete output. The root's name
// decides which section of the language file applies, so a case for another form passes its own
// header.
void RunListCases(const std::vector<ListCase>& cases, const std::string& root = "object F: TF") {
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> in = {root}, out = {root};
        in.insert(in.end(), c.in.begin(), c.in.end());
        out.insert(out.end(), c.out.begin(), c.out.end());
        in.push_back("end");
        out.push_back("end");
        // Catching inside the loop turns an exception into a failure of this case alone, and the
        // cases after it still run.
        try {
            EXPECT_EQ(TranslateForTest(Crlf(in), c.ini).output, Crlf(out));
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Describe();
        }
    }
}

// The cases follow an entry through its split at the first apostrophe. In #9'Name'#13 that
// apostrophe is at index 2, so #9 is kept and 'Name'#13 gives way to 'Navn'. An entry without an
// apostrophe, such as #39), has no kept part: everything but the bracket is replaced, giving 'Q').
// The bracket is put back after the translation, and whether the list ends is decided from the
// source entry, so a translation of (a) closes nothing.
TEST(TranslateStringList, TranslatesEntryByEntry) {
    RunListCases({
        {"entries 1 and 3 of three translated",
         "[F]\nL.Item1=Een\nL.Item3=Drie\n",
         {"  object L: TListBox", "    Items.Strings = (", "      'One'", "      'Two'", "      'Three')", "  end"},
         {"  object L: TListBox", "    Items.Strings = (", "'Een'", "'Two'", "'Drie')", "  end"}},
        {"a long entry: bare indentation dropped, lines joined, translated or not",
         "[F]\nM.Item2=Kort\n",
         {"  object M: TMemo", "    Lines.Strings = (", "      ",
          "        'A first line that is longer than sixty-four characters, so it' +",
          "        ' breaks'", "      ",
          "        'Second line that is longer than sixty-four characters, so it b' +",
          "        'reaks over ' +", "        'three lines')", "  end"},
         {"  object M: TMemo", "    Lines.Strings = (",
          "'A first line that is longer than sixty-four characters, so it breaks'", "'Kort')", "  end"}},
        {"the empty string is an entry",
         "[F]\nL.Item1=Tom\n",
         {"  object L: TListBox", "    Items.Strings = (", "      ''", "      'x')", "  end"},
         {"  object L: TListBox", "    Items.Strings = (", "'Tom'", "'x')", "  end"}},
        {"codes before the first apostrophe are kept, everything after replaced",
         "[F]\nL.Item1=Navn\nL.Item2=Tab\nL.Item3=Q\n",
         {"  object L: TListBox", "    Items.Strings = (", "      #9'Name'#13", "      #39", "      #39)", "  end"},
         {"  object L: TListBox", "    Items.Strings = (", "#9'Navn'", "'Tab'", "'Q')", "  end"}},
        {"a translation ending with a bracket does not end the list",
         "[F]\nL.Item1=(a)\nL.Item2=It's\n",
         {"  object L: TListBox", "    Items.Strings = (", "      'x'", "      'y')", "  end"},
         {"  object L: TListBox", "    Items.Strings = (", "'(a)'", "'It'#39's')", "  end"}},
        {"a translation longer than 255 is written whole",
         "[F]\nL.Item1=" + std::string(400, 't') + "\n",
         {"  object L: TListBox", "    Items.Strings = (", "      'x')", "  end"},
         {"  object L: TListBox", "    Items.Strings = (", "'" + std::string(400, 't') + "')", "  end"}},
        {"an entry longer than 255 comes out whole, and its bracket ends the list",
         "[F]\nL.Item2=second\n",
         {"  object L: TListBox", "    Items.Strings = (", "      '" + std::string(300, 'u') + "'",
          "      'v" + std::string(300, 'w') + "')", "    Sorted = True", "  end"},
         {"  object L: TListBox", "    Items.Strings = (", "'" + std::string(300, 'u') + "'", "'second')",
          "    Sorted = True", "  end"}},
        {"every list counts from 1, two lists of one component share keys",
         "[F]\nL.Item1=first\nL.Item2=second\n",
         {"  object L: TX", "    Items.Strings = (", "      'a'", "      'b')", "    Lines.Strings = (",
          "      'c'", "      'd')", "  end"},
         {"  object L: TX", "    Items.Strings = (", "'first'", "'second')", "    Lines.Strings = (",
          "'first'", "'second')", "  end"}},
        {"an empty list is copied whole and takes no line as an entry",
         "[F]\nL.Item1=no\nF.Caption=Root\n",
         {"  object L: TListBox", "    Items.Strings = ()", "    Lines.Strings = ( )", "  end",
          "  Caption = 'c'"},
         {"  object L: TListBox", "    Items.Strings = ()", "    Lines.Strings = ( )", "  end",
          "  Caption = 'Root'"}},
        {"headers in any letter case; other string lists are copied",
         "[F]\nL.Item1=one\n",
         {"  object L: TX", "    items.strings = (", "      'a')", "    SQL.Strings = (", "      'select')",
          "    ItemsX.Strings = (", "      'b')", "  end"},
         {"  object L: TX", "    items.strings = (", "'one')", "    SQL.Strings = (", "      'select')",
          "    ItemsX.Strings = (", "      'b')", "  end"}},
        {"lists of the root component and of a tab page",
         "[F]\nF.Item1=root\nN.Item1=page caption\n??N.Item1.Item1=page list\n",
         {"  Items.Strings = (", "    'a')", "  object N: TTabbedNotebook", "    object TTabPage",
          "      Items.Strings = (", "        'b')", "    end", "  end"},
         {"  Items.Strings = (", "'root')", "  object N: TTabbedNotebook", "    object TTabPage",
          "      Items.Strings = (", "'page list')", "    end", "  end"}},
        {"entries keep bytes 0x80-0xFF",
         "[F]\nL.Item1=\xE6\xF8\n",
         {"  object L: TListBox", "    Items.Strings = (", "      '\xC6'", "      '\xD8')", "  end"},
         {"  object L: TListBox", "    Items.Strings = (", "'\xE6\xF8'", "'\xD8')", "  end"}},
    });
}

// The key is switched to VskComposer1 only when three things hold: the list is RuntimeMessages,
// the form name is RepFormDB and the component is VskLoader1, both names in any letter case. The
// Items list of the same component and the RuntimeMessages of Other each miss one condition and
// keep their own names.
TEST(TranslateStringList, TheLoaderComponentOfTheReportFormsUsesTheComposersKeys) {
    // Each value names the entry it belongs to, so a wrong key shows up in the output as a
    // recognisable text. The composer key in [Form9] is a decoy.
    const std::string ini =
        "[RepFormDB]\nVskComposer1.Item1=composer 1\nVskComposer1.Item2=composer 2\n"
        "VskLoader1.Item1=loader 1\nOther.Item1=other 1\n"
        "[Form9]\nVskComposer1.Item1=wrong\nVskLoader1.Item1=form9 loader\n";
    RunListCases({{"run-time messages of the loader",
                   ini,
                   {"  object vskloader1: TLoader", "    RuntimeMessages.Strings = (", "      'a'", "      'b')",
                    "    Items.Strings = (", "      'c')", "  end", "  object Other: TLoader",
                    "    RuntimeMessages.Strings = (", "      'd')", "  end"},
                   {"  object vskloader1: TLoader", "    RuntimeMessages.Strings = (", "'composer 1'", "'composer 2')",
                    "    Items.Strings = (", "'loader 1')", "  end", "  object Other: TLoader",
                    "    RuntimeMessages.Strings = (", "'other 1')", "  end"}}},
                 "object ReportPrintForm: TReportPrintForm");
    // Here only the form name differs, so the loader's own key must be used and "wrong" must not
    // appear.
    RunListCases({{"the same component in another form",
                   ini,
                   {"  object VskLoader1: TLoader", "    RuntimeMessages.Strings = (", "      'a')", "  end"},
                   {"  object VskLoader1: TLoader", "    RuntimeMessages.Strings = (", "'form9 loader')", "  end"}}},
                 "object Form9: TForm9");
}

// Records each lookup in order and reports that there is no translation, so the translator writes
// the entries with their own text.
class RecordingLookup : public TextLookup {
public:
    std::string_view LookupTranslation(const std::string& formName, const std::string& key,
                                       std::string_view currentText) override {
        keys.push_back(formName + "/" + key);
        // Stored as a string of its own, because the view points into text that is overwritten
        // when the next entry is read.
        texts.emplace_back(currentText);
        return kNoTranslation;
    }
    std::vector<std::string> keys;
    std::vector<std::string> texts;
};

// Checks the order and the keys of the lookups across captions, hints and lists. F/L.Item1 appears
// twice because Lines starts counting again after Items.
TEST(TranslateStringList, EveryLookupIsVisibleToTheCaller) {
    std::string text = Crlf({"object F: TF", "  Caption = 'c'", "  object L: TListBox", "    Hint = 'h'",
                             "    Items.Strings = (", "      'a'", "      'b')", "    Lines.Strings = (", "      'c')",
                             "  end", "end"});
    StringSource source(text);
    LineReader reader(source);
    std::string out, formName;
    StringSink sink(out);
    LineWriter writer(sink);
    RecordingLookup lookup;
    TranslateFormText(reader, writer, lookup, formName);
    EXPECT_EQ(lookup.keys, (std::vector<std::string>{"F/F.Caption", "F/L.Hint", "F/L.Item1", "F/L.Item2",
                                                     "F/L.Item1"}));
    // With nothing translated, the list entries still lose their indentation, while the other
    // lines keep theirs.
    EXPECT_EQ(out, Crlf({"object F: TF", "  Caption = 'c'", "  object L: TListBox", "    Hint = 'h'",
                         "    Items.Strings = (", "'a'", "'b')", "    Lines.Strings = (", "'c')", "  end", "end"}));
}

// A template of the language file takes each text from what the lookup is
// told: exactly the part that a translation would replace.
TEST(TranslateFormText, EveryLookupIsToldTheTextATranslationWouldReplace) {
    // For the entry #9'b') the recorded text is 'b': the code in front and the closing bracket are
    // both cut off, since a translation leaves them in place.
    struct Case {
        const char* what;
        std::vector<std::string> lines;  // inside "object F: TF" ... "end"
        std::vector<std::string> texts;
    } cases[] = {
        {"a plain caption", {"  Caption = 'Hello'"}, {"'Hello'"}},
        {"codes in front are kept, so not replaced", {"  Caption = #9'Name'#13#10"}, {"'Name'#13#10"}},
        {"a value of codes alone is replaced whole", {"  Caption = #39"}, {"#39"}},
        {"a hint with an apostrophe", {"  Hint = 'It'#39's'"}, {"'It'#39's'"}},
        {"list entries; the closing bracket is not part of the text",
         {"  Items.Strings = (", "    'a'", "    #9'b')"},
         {"'a'", "'b'"}},
        {"a long entry joined", {"  Lines.Strings = (", "    ", "      'ab' +", "      'cd')"}, {"'abcd'"}},
        {"an entry of codes alone", {"  Lines.Strings = (", "    #13#10)"}, {"#13#10"}},
        {"an empty string", {"  Items.Strings = (", "    '')"}, {"''"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines{"object F: TF"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        lines.push_back("end");
        std::string text = Crlf(lines);
        StringSource source(text);
        LineReader reader(source);
        std::string out, formName;
        StringSink sink(out);
        LineWriter writer(sink);
        RecordingLookup lookup;
        TranslateFormText(reader, writer, lookup, formName);
        // Comparing the whole vector also catches a lookup too many or too few.
        EXPECT_EQ(lookup.texts, c.texts);
    }
}

// Calls TranslateStringList without the scanner, so the test has to set up by hand what the
// scanner would have left in the state.
TEST(TranslateStringList, CountsEntriesAndLeavesTheLastOneInTheState) {
    std::string text = Crlf({"      'a'", "      ", "        'b' +", "        'c')", "  next"});
    StringSource source(text);
    LineReader reader(source);
    std::string out, formName = "F";
    StringSink sink(out);
    LineWriter writer(sink);
    RecordingLookup lookup;
    FormScanState state(reader, writer, lookup, formName);
    state.ComponentName = "L";
    // A leftover count that must be reset; otherwise the first entry would be looked up as
    // L.Item43.
    state.ItemCount = 42;
    // The scanner has followed the object's header and the list's header.
    state.syntax.Follow("object F: TF");
    // Trimmed, this header has "(" left after its first 16 characters, which tells the translator
    // that entries follow.
    state.RawLine = "    Items.Strings = (";
    state.Line = "Items.Strings = (";
    // The syntax has to have seen the opening bracket before the entries are read, as it is what
    // reports the bracket after 'c' as the end of the list.
    state.syntax.Follow(state.RawLine);
    TranslateStringList(state, StringListKind::Items);
    writer.Flush();
    // The line of bare indentation is not counted, and 'b' and 'c' joined count as one entry.
    EXPECT_EQ(state.ItemCount, 2);
    // The bracket is still there, because it is removed only from the view handed to the lookup.
    EXPECT_EQ(state.RawLine, "'bc')");
    EXPECT_EQ(state.Line, "'bc')");
    EXPECT_EQ(out, Crlf({"    Items.Strings = (", "'a'", "'bc')"}));
    std::string rest;
    // Stops the test if no line is left, since comparing `rest` would then mean nothing.
    ASSERT_TRUE(reader.ReadLine(rest));
    EXPECT_EQ(rest, "  next") << "the list stops at its closing entry";
}

}  // namespace
}  // namespace vsk::engine
