/*
 * Checks the form text translation from its smallest step to whole real forms. The golden cases
 * give a language file, an input form and the exact output expected; the refusal cases expect an
 * EParserError with its reason, file and line instead. Texts go through TranslateForTest, which
 * returns the output and the form name, except where the last test needs a lookup of its own and
 * builds reader and writer itself. The corpus tests run real forms, first against their own text
 * and then through the converter to binary, and are skipped when the corpus folder does not exist.
 */
#include "engine/form_text_translator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "language/language_file.h"
#include "engine/lookup.h"
#include "engine/test_support.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::engine {
namespace {

using test::Crlf;
using test::TranslateForTest;

// One translation with its exact expected output. The lines in `in` and `out` carry no line ends;
// Crlf adds them, so a case shows just the text that matters, trailing blanks included.
struct GoldenCase {
    const char* name;
    // The language file's text. Its section is the form name and its keys start with a component
    // name, so "[F]\nPanel1.Caption=P" translates the caption of Panel1 in form F. An empty text
    // means nothing is translated.
    std::string ini;
    std::vector<std::string> in;
    std::vector<std::string> out;
};

// Runs the cases independently: a failure in one is recorded under its name and the loop goes on,
// so one run shows which of the rules in a table are broken.
void RunGoldenCases(const std::vector<GoldenCase>& cases) {
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        try {
            out = TranslateForTest(Crlf(c.in), c.ini).output;
        } catch (const Exception& e) {
            ADD_FAILURE() << "failed: " << e.Describe();
            // Without this the still empty `out` would be compared as well, and the case would
            // report a second, misleading difference beside the exception.
            continue;
        }
        // Compares whole texts byte for byte, so a lost trailing blank or a changed indentation
        // fails a case just as a wrong translation does.
        EXPECT_EQ(out, Crlf(c.out));
    }
}

// The order of the two steps decides the long cases. 254 blanks and "xy" are cut after the x and
// give "x"; 255 blanks and "end" are cut to blanks alone and give "". Stripping first would give
// "xy" and "end". A tab is not a blank here, so "\tend\t" stays whole and would not count as an
// "end" line.
TEST(TrimSpaces, CutsTo255ThenStripsBlanksOnly) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"  end  ", "end"},
        {"\tend\t", "\tend\t"},
        {"a b", "a b"},
        {std::string(300, 'x'), std::string(255, 'x')},
        {std::string(254, ' ') + "xy", "x"},
        {std::string(255, ' ') + "end", ""},
        {"x" + std::string(254, ' ') + "y", "x"},
    };
    for (const Case& c : cases) {
        // TrimSpaces changes its argument in place, so it gets a copy and the failure message can
        // still show the original input.
        std::string s = c.in;
        TrimSpaces(s);
        EXPECT_EQ(s, c.out) << "[" << c.in << "]";
    }
}

// The name is what stands between the keyword and the colon, so a header without a colon, or with
// nothing before it, gives an empty name. The three report names are compared whole and in any
// letter case: ReportDesignerForm3 becomes RepFormDB, while ReportDesignerForm4 and ReportPrint
// keep their own names.
TEST(TranslateFormText, TakesTheFormNameFromTheFirstLine) {
    struct Case {
        std::string first, formName;
    } cases[] = {
        {"object Form1: TForm1", "Form1"},
        {"  OBJECT Form1: TForm1  ", "Form1"},
        {"inline Frame1: TFrame1", "Frame1"},
        // Taking the name from position 8 would give "ed Form2", a section
        // no language file has.
        {"inherited Form2: TForm2", "Form2"},
        {"object TForm1", ""},
        {"object : TForm1", ""},
        {"object ReportDesignerForm: TX", "RepFormDB"},
        {"object reportdesignerform3: TX", "RepFormDB"},
        {"object REPORTPRINTFORM: TX", "RepFormDB"},
        {"object ReportDesignerForm4: TX", "ReportDesignerForm4"},
        {"object ReportPrint: TX", "ReportPrint"},
        {"object F\xE9: T", "F\xE9"},
    };
    for (const Case& c : cases) {
        // A header and its "end" are the shortest form that can be read to its close; without the
        // second line the translation would stop with an unexpected end of file.
        auto result = TranslateForTest(Crlf({c.first, "end"}), "");
        EXPECT_EQ(result.formName, c.formName) << c.first;
        // The shared report name is used for lookups alone. The header that is written keeps the
        // form's real name, even when formName has become RepFormDB.
        EXPECT_EQ(result.output, Crlf({c.first, "end"})) << "the first line is copied unchanged";
    }
}

// A new value keeps what stands before the first quoted run and drops the rest of the old value:
// #9'Name'#13 with the translation Navn becomes #9'Navn', without the #13. A value made of codes
// alone has no quoted run, so it is replaced as a whole. The keyword needs the blanks around its
// equals sign: Caption='f' is copied although F.Caption has a translation.
TEST(TranslateFormText, CaptionsAndHints) {
    // An apostrophe inside a translation closes the quoted run, stands as #39 and opens a new run,
    // so It's is written as 'It'#39's' and a lone apostrophe as ''#39''. An empty translation is a
    // real one and empties the caption, whereas #0 leaves the old text in place.
    RunGoldenCases({
        {"root caption and hint under the form name",
         "[Form1]\nForm1.Caption=Main\nForm1.Hint=Tip\n",
         {"object Form1: TForm1", "  Caption = 'Old'", "  Hint = 'Old tip'", "end"},
         {"object Form1: TForm1", "  Caption = 'Main'", "  Hint = 'Tip'", "end"}},
        {"aliased report form uses the one section",
         "[RepFormDB]\nRepFormDB.Caption=Rapport\n[ReportDesignerForm3]\nReportDesignerForm3.Caption=no\n",
         {"object ReportDesignerForm3: TReportDesignerForm3", "  Caption = 'Report'", "end"},
         {"object ReportDesignerForm3: TReportDesignerForm3", "  Caption = 'Rapport'", "end"}},
        {"no translation keeps the line byte for byte",
         "[F]\nOther.Caption=x\n",
         {"object F: TF", "  Caption = 'K\xE6re'   ", "end"},
         {"object F: TF", "  Caption = 'K\xE6re'   ", "end"}},
        {"value #0 counts as absent",
         "[F]\nF.Caption=#0\n",
         {"object F: TF", "  Caption = 'Keep'", "end"},
         {"object F: TF", "  Caption = 'Keep'", "end"}},
        {"empty translation gives an empty string",
         "[F]\nF.Caption=\n",
         {"object F: TF", "  Caption = 'Gone'", "end"},
         {"object F: TF", "  Caption = ''", "end"}},
        {"apostrophes of a translation are escaped",
         "[F]\nF.Caption=It's\nF.Hint='\n",
         {"object F: TF", "  Caption = 'x'", "  Hint = 'y'", "end"},
         {"object F: TF", "  Caption = 'It'#39's'", "  Hint = ''#39''", "end"}},
        {"codes before the first quoted run are kept",
         "[F]\nF.Caption=Navn\n",
         {"object F: TF", "  Caption = #9'Name'#13", "end"},
         {"object F: TF", "  Caption = #9'Navn'", "end"}},
        {"a value of codes only keeps indentation and property name",
         "[F]\nF.Caption=Tekst\nF.Hint=Tip\n",
         {"object F: TF", "  Caption = #1055#1088", "  Hint = #39", "end"},
         {"object F: TF", "  Caption = 'Tekst'", "  Hint = 'Tip'", "end"}},
        {"a long caption starting on the next line is not translated",
         "[F]\nF.Caption=Short\n",
         {"object F: TF", "  Caption = ",
          "    'A caption of more than sixty-four characters that the converter b' +",
          "    'reaks'", "end"},
         {"object F: TF", "  Caption = ",
          "    'A caption of more than sixty-four characters that the converter b' +",
          "    'reaks'", "end"}},
        {"keywords in any letter case, names that only begin like them are copied",
         "[F]\nF.Caption=C\nF.Hint=H\n",
         {"object F: TF", "  CAPTION = 'a'", "  hint = 'b'", "  CaptionX = 'c'", "  Title.Caption = 'd'",
          "  Hints = 'e'", "  Caption='f'", "end"},
         {"object F: TF", "  CAPTION = 'C'", "  hint = 'H'", "  CaptionX = 'c'", "  Title.Caption = 'd'",
          "  Hints = 'e'", "  Caption='f'", "end"}},
        {"upper-casing leaves bytes 0x80-0xFF alone",
         // 0xFD is a dotless i in some code pages, whose upper case is "I":
         // a locale's upper-casing would make these lines keywords.
         "[F]\nF.Caption=C\nF.Hint=H\n",
         {"object F: TF", "  Capt\xFDon = 'a'", "  H\xFDnt = 'b'", "  object TTabPage", "  end",
          "  \xFDtems.Strings = (", "    'x')", "end"},
         {"object F: TF", "  Capt\xFDon = 'a'", "  H\xFDnt = 'b'", "  object TTabPage", "  end",
          "  \xFDtems.Strings = (", "    'x')", "end"}},
        {"translations keep bytes 0x80-0xFF",
         "[F]\nF.Caption=K\xE6re \xF8\xE5\n",
         {"object F: TF", "  Caption = 'Dear'", "end"},
         {"object F: TF", "  Caption = 'K\xE6re \xF8\xE5'", "end"}},
    });
}

// An object without a name goes by the name of the object around it, which is why the caption of a
// TPage inside N is looked up as N.Caption. A header that reads exactly TTabPage, in any letter
// case, uses its number among the unnamed objects of its level instead: after a TTabPage and a
// TPage, the next TTabPage is N.Item3, not N.Item2.
TEST(TranslateFormText, FollowsTheNestingOfObjects) {
    // Names must come back when a level closes: after Button1 ends, a hint belongs to Panel1
    // again, and after Check ends, a second caption of the tab page is once more N.Item3. The
    // "end" of a collection item closes no object, so captions inside the items are looked up
    // under the list view's own name. The line of 400 q's shows that copying uses the full line,
    // not the trimmed one cut at 255.
    RunGoldenCases({
        {"nested names and the name restored after a nested level",
         "[F]\nPanel1.Caption=P\nButton1.Caption=B\nButton1.Hint=BH\nPanel1.Hint=PH\n",
         {"object F: TF", "  object Panel1: TPanel", "    Caption = 'p'", "    object Button1: TButton",
          "      Caption = 'b'", "      Hint = 'bh'", "    end", "    Hint = 'ph'", "  end", "end"},
         {"object F: TF", "  object Panel1: TPanel", "    Caption = 'P'", "    object Button1: TButton",
          "      Caption = 'B'", "      Hint = 'BH'", "    end", "    Hint = 'PH'", "  end", "end"}},
        {"tab pages are numbered among all unnamed objects of their level",
         "[F]\nN.Item1=First\nN.Item3=Third\n??N.Item3.Hint=Third tip\nN.Caption=wrong\n"
         "Check.Caption=Checked\nN.Item2=not a page\n",
         {"object F: TF", "  object N: TTabbedNotebook", "    object TTabPage", "      Caption = 'a'", "    end",
          "    object TPage", "      Caption = 'x'", "    end", "    object TTabPage", "      Caption = 'c'",
          "      Hint = 'h'", "      object Check: TCheckBox", "        Caption = 'k'", "      end",
          "      Caption = 'again'", "    end", "  end", "end"},
         {"object F: TF", "  object N: TTabbedNotebook", "    object TTabPage", "      Caption = 'First'", "    end",
          "    object TPage", "      Caption = 'wrong'", "    end", "    object TTabPage", "      Caption = 'Third'",
          "      Hint = 'Third tip'", "      object Check: TCheckBox", "        Caption = 'Checked'", "      end",
          "      Caption = 'Third'", "    end", "  end", "end"}},
        {"a tab page header with anything after the class is not a tab page",
         "[F]\nN.Item1=page\nN.Caption=notebook\n",
         {"object F: TF", "  object N: TTabbedNotebook", "    object TTabPage [0]", "      Caption = 'a'",
          "    end", "  end", "end"},
         {"object F: TF", "  object N: TTabbedNotebook", "    object TTabPage [0]", "      Caption = 'notebook'",
          "    end", "  end", "end"}},
        {"the tab page test is case-insensitive and exact",
         "[F]\nN.Item1=one\nN.Item2=two\nN.Caption=n\n",
         {"object F: TF", "  object N: TTabbedNotebook", "    object ttabpage", "      Caption = 'a'", "    end",
          "    object TTabPages", "      Caption = 'b'", "    end", "  end", "end"},
         {"object F: TF", "  object N: TTabbedNotebook", "    object ttabpage", "      Caption = 'one'", "    end",
          "    object TTabPages", "      Caption = 'n'", "    end", "  end", "end"}},
        {"only end in lower case alone on its line ends a level",
         "[F]\nA.Caption=in A\nF.Caption=in F\n",
         {"object F: TF", "  object A: TA", "    Ending = 1", "    Caption = 'x'", "  end  ", "  Caption = 'y'",
          "end"},
         {"object F: TF", "  object A: TA", "    Ending = 1", "    Caption = 'in A'", "  end  ",
          "  Caption = 'in F'", "end"}},
        {"inherited and inline objects get a level and a name",
         "[Form2]\nButton1.Caption=B\nFrame1.Caption=Fr\nForm2.Caption=Root\n",
         {"inherited Form2: TForm2", "  inherited Button1: TButton", "    Caption = 'b'", "  end",
          "  inline Frame1: TFrame1", "    Caption = 'f'", "  end", "  Caption = 'r'", "end"},
         {"inherited Form2: TForm2", "  inherited Button1: TButton", "    Caption = 'B'", "  end",
          "  inline Frame1: TFrame1", "    Caption = 'Fr'", "  end", "  Caption = 'Root'", "end"}},
        {"a property named like a keyword is no header",
         "[F]\nF.Caption=root\n",
         {"object F: TF", "  Object = Foo", "  Inline = True", "  Caption = 'x'", "end"},
         {"object F: TF", "  Object = Foo", "  Inline = True", "  Caption = 'root'", "end"}},
        {"items of a collection do not end the object",
         "[F]\nListView1.Caption=Column\nF.Caption=Form\n",
         {"object F: TF", "  object ListView1: TListView", "    Columns = <", "      item",
          "        Caption = 'Name'", "        Width = 200", "      end", "      item",
          "        Caption = 'Size'", "      end>", "    Items = <>", "  end", "  Caption = 'f'", "end"},
         {"object F: TF", "  object ListView1: TListView", "    Columns = <", "      item",
          "        Caption = 'Column'", "        Width = 200", "      end", "      item",
          "        Caption = 'Column'", "      end>", "    Items = <>", "  end", "  Caption = 'Form'", "end"}},
        {"nested collections",
         "[F]\nF.Caption=Form\n",
         {"object F: TF", "  object AM: TActionManager", "    ActionBars = <", "      item",
          "        Items = <", "          item", "            Action = A1", "          end", "          item",
          "            Action = A2", "          end>", "      end", "      item", "        Items = <",
          "          item", "          end>", "      end>", "  end", "  Caption = 'f'", "end"},
         {"object F: TF", "  object AM: TActionManager", "    ActionBars = <", "      item",
          "        Items = <", "          item", "            Action = A1", "          end", "          item",
          "            Action = A2", "          end>", "      end", "      item", "        Items = <",
          "          item", "          end>", "      end>", "  end", "  Caption = 'Form'", "end"}},
        {"lines are copied byte for byte, blank and long ones included",
         "",
         {"object F: TF", "", "   ", "  Data = '" + std::string(400, 'q') + "'", "  S = '\x80\xFF\t'   ",
          "end"},
         {"object F: TF", "", "   ", "  Data = '" + std::string(400, 'q') + "'", "  S = '\x80\xFF\t'   ",
          "end"}},
        {"nothing after the root's end is copied",
         "",
         {"object F: TF", "end", "object G: TG", "end", "garbage"},
         {"object F: TF", "end"}},
    });
}

// Brackets are counted to find where a list closes. In Tags the count is 2 after the inner
// bracket; the line ())) opens a third level and closes all three, so Items.Strings starts a new
// property. There the bare word end is the second entry and takes L.Item2. Entries of a translated
// list lose their indentation, and the closing bracket stays on the last one.
TEST(TranslateFormText, FollowsValuesThatHoldKeywords) {
    // A name "end" in a list, an item's end and lists in lists are values:
    // the object goes on after them, and the text still converts.
    RunGoldenCases({
        {"end as a list entry",
         "[F]\nF.Caption=Form\nL.Item2=Zwei\n",
         {"object F: TF", "  object L: TListBox", "    Tags = (", "      'a'", "      end", "      (", "        end",
          "        ()))", "    Items.Strings = (", "      'a'", "      end", "      'b')", "  end", "  Caption = 'f'",
          "end"},
         {"object F: TF", "  object L: TListBox", "    Tags = (", "      'a'", "      end", "      (", "        end",
          "        ()))", "    Items.Strings = (", "'a'", "'Zwei'", "'b')", "  end", "  Caption = 'Form'", "end"}},
    });
}

// The scanner works by lines, so it refuses layouts where a line does not hold one whole statement
// rather than copying them with the wrong component name. The expected line is where the problem
// first shows: a header or caption that runs on is reported on the line where it starts, but a
// plain string continued with a leading plus is reported on the continuing line, since the line
// before it looked complete.
TEST(TranslateFormText, RefusesWhatTheScannerCannotFollowNamingTheLine) {
    struct Case {
        const char* name;
        std::vector<std::string> in;
        std::string reason;
        int line;
    };
    const std::vector<Case> cases = {
        {"two statements on one line",
         {"object F: TF", "  Caption = 'A' object B: TButton", "    Caption = 'B'", "  end", "  object C: TC", "  end",
          "end"},
         "Two statements on one line", 2},
        {"a value and the next property on one line", {"object F: TF", "  Left = 1 Top = 2", "end"},
         "Two statements on one line", 2},
        {"a list's end and an object's end on one line",
         {"object F: TF", "  L = (", "    1)  end", "end"}, "Two statements on one line", 3},
        {"end followed by more", {"object F: TF", "  object A: TA", "  end;", "end"}, "Two statements on one line", 3},
        {"end in capitals", {"object F: TF", "  object A: TA", "  END", "end"}, "An object's end must read \"end\"", 3},
        {"end in mixed case", {"object F: TF", "  End", "end"}, "An object's end must read \"end\"", 2},
        {"an object header over two lines", {"object F: TF", "  object", "  B: TButton", "  end", "end"},
         "An object header must stand on one line", 2},
        {"a header cut after the colon", {"object F: TF", "  object B:", "    TButton", "  end", "end"},
         "An object header must stand on one line", 2},
        {"the fuzzer's header over two lines", {"object", "end", "end"}, "An object header must stand on one line", 1},
        {"a header and a property on one line", {"object F: TF", "  object B: TB Left = 1", "  end", "end"},
         "Two statements on one line", 2},
        {"a caption continued on the next line", {"object F: TF", "  Caption = 'a' +", "    'b'", "end"},
         "A translated value must end on its own line", 2},
        {"a caption that opens a list", {"object F: TF", "  Caption = (", "    'a')", "end"},
         "A translated value must end on its own line", 2},
        {"a caption that is a list on one line", {"object F: TF", "  Caption = ('a')", "end"},
         "A translated value must be a string, a name or a number", 2},
        {"a hint that is a set", {"object F: TF", "  Hint = [a]", "end"},
         "A translated value must be a string, a name or a number", 2},
        {"a string continued at the start of a line", {"object F: TF", "  Tag = 'a'", "    + 'b'", "end"},
         "A string continued at the start of a line", 3},
        {"a list as an entry of a translated list",
         {"object F: TF", "  Items.Strings = (", "    'a'", "    (", "      'b')", "    'c')", "end"},
         "A list, set, binary value or collection in a translated list", 4},
        {"() as an entry of a translated list", {"object F: TF", "  Lines.Strings = (", "    ()", "    'c')", "end"},
         "A list, set, binary value or collection in a translated list", 3},
        {"two entries of a translated list on one line",
         {"object F: TF", "  Items.Strings = (", "    'a' 'b'", "    'c')", "end"},
         "Entries of a translated list must stand on lines of their own", 3},
        {"broken quoted runs in a list entry",
         {"object F: TF", "  object L: TListBox", "    Items.Strings = (", "      ' +", "      '", "      'y')",
          "  end", "end"},
         "Invalid string constant", 4},
        {"an item outside an item's place", {"object F: TF", "  C = <", "    Left = 1", "  end>", "end"},
         "item expected", 3},
        {"a first line that is no header", {"", "object F: TF", "end"}, "OBJECT expected", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The language file has a caption and a first list entry for F, so a case that is
            // accepted by mistake shows in its output what the scanner made of the line. The last
            // argument is the file name that the error must carry.
            auto result = TranslateForTest(Crlf(c.in), "[F]\nF.Caption=x\nF.Item1=y\n", "in.txt");
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "no failure, output " << result.output;
        } catch (const EParserError& e) {
            // The reason is the bare text without a position; file and line are separate fields
            // and are checked on their own. Another type of exception is not caught here and ends
            // the whole test as a failure.
            EXPECT_EQ(e.reason, c.reason);
            EXPECT_EQ(e.line, c.line);
            EXPECT_EQ(e.file, "in.txt");
        }
    }
}

// The list is dropped from its opening line to the bracket that closes it outside quotes, so 'a)b'
// does not end it and an item spread over two lines goes with it. Which object is meant depends on
// the current component name: a named child has its own and keeps its list, while an unnamed child
// goes by PageWRight and loses its list too.
TEST(TranslateFormText, DropsThePageValuesListOfTheReportComponent) {
    RunGoldenCases({
        {"opening line, items and closing line dropped",
         "",
         {"object F: TF", "  object PageWRight: TReport", "    Left = 1", "    Page.Values = (",
          "      'a'", "      'b')", "    Top = 2", "  end", "end"},
         {"object F: TF", "  object PageWRight: TReport", "    Left = 1", "    Top = 2", "  end", "end"}},
        {"a bracket inside an item's string does not end the list",
         "",
         {"object F: TF", "  object PAGEWRIGHT: TReport", "    page.values = (", "      'a)b'",
          "      'c(d)'", "      ", "        'long item of the page values that goes over more than one li' +",
          "        'ne)')", "    Top = 2", "  end", "end"},
         {"object F: TF", "  object PAGEWRIGHT: TReport", "    Top = 2", "  end", "end"}},
        {"an empty list on one line drops only that line",
         "",
         {"object F: TF", "  object PageWRight: TReport", "    Page.Values = ()", "    Top = 2", "  end", "end"},
         {"object F: TF", "  object PageWRight: TReport", "    Top = 2", "  end", "end"}},
        {"the same list in another component is copied",
         "",
         {"object F: TF", "  object Other: TReport", "    Page.Values = (", "      'a')", "  end", "end"},
         {"object F: TF", "  object Other: TReport", "    Page.Values = (", "      'a')", "  end", "end"}},
        {"a named child is exempt, the component's own lines again after it, an unnamed child is not",
         "",
         {"object F: TF", "  object PageWRight: TReport", "    object Child: TX", "      Page.Values = (",
          "        'kept')", "    end", "    Page.Values = (", "      'x')", "    object TBand",
          "      Page.Values = (", "        'y')", "    end", "  end", "end"},
         {"object F: TF", "  object PageWRight: TReport", "    object Child: TX", "      Page.Values = (",
          "        'kept')", "    end", "    object TBand", "    end", "  end", "end"}},
        {"only the ASCII name PAGEWRIGHT in any letter case",
         "",
         {"object F: TF", "  object Pagewr\xFDght: TReport", "    Page.Values = (", "      'a')", "  end",
          "  object pagewright: TReport", "    Page.Values = (", "      'a')", "  end", "end"},
         {"object F: TF", "  object Pagewr\xFDght: TReport", "    Page.Values = (", "      'a')", "  end",
          "  object pagewright: TReport", "  end", "end"}},
        {"captions of the report component are still translated",
         "[F]\nPageWRight.Caption=Side\n",
         {"object F: TF", "  object PageWRight: TReport", "    Caption = 'Page'", "  end", "end"},
         {"object F: TF", "  object PageWRight: TReport", "    Caption = 'Side'", "  end", "end"}},
    });
}

// Holds the raw text instead of separate lines, because a line end after the last line, or none,
// changes the line number expected.
struct ErrorCase {
    const char* name;
    std::string input;
    int line;
};

TEST(TranslateFormText, AnIncompleteTextStopsWithTheLineWhereItEnded) {
    const std::vector<ErrorCase> cases = {
        {"empty input", "", 1},
        {"root never ends", "object F: TF\r\n  Left = 1\r\n", 3},
        {"last line without line end", "object F: TF\r\n  Left = 1", 2},
        {"nested level never ends", "object F: TF\r\n  object A: TA\r\n  end\r\n", 4},
        {"collection never ends", "object F: TF\r\n  C = <\r\n    item\r\n    end\r\n", 5},
        {"list entry awaited", "object F: TF\r\n  Items.Strings = (\r\n    'a'\r\n", 4},
        {"only bare indentation", "object F: TF\r\n  Lines.Strings = (\r\n    \r\n", 4},
        {"continuation awaited", "object F: TF\r\n  Lines.Strings = (\r\n    'a' +\r\n", 4},
    };
    for (const ErrorCase& c : cases) {
        try {
            auto result = TranslateForTest(c.input, "", "in.txt");
            ADD_FAILURE() << c.name << ": no error, output " << result.output;
        } catch (const EParserError& e) {
            EXPECT_EQ(e.line, c.line) << c.name;
            // Message() joins the reason and the line, so the text a user reads must name the same
            // line as the field.
            EXPECT_EQ(e.Message(), "Unexpected end of file on line " + std::to_string(c.line)) << c.name;
            EXPECT_EQ(e.file, "in.txt") << c.name;
        }
    }
}

std::string NestedForm(std::size_t depth, bool indent = true) {
    std::string text = "object F: TF\r\n";
    for (std::size_t d = 1; d <= depth; ++d) text += std::string(indent ? 2 * d : 0, ' ') + "object TPanel\r\n";
    // Closes the panels from the inside out, so that the indentation of an "end" matches its
    // header. The counter is unsigned; the test against 1 ends the loop at 0 before it could wrap
    // around, and a depth of 0 adds no panel.
    for (std::size_t d = depth; d >= 1; --d) text += std::string(indent ? 2 * d : 0, ' ') + "end\r\n";
    return text + "end\r\n";
}

TEST(TranslateFormText, NestingHasAFixedBound) {
    // The root does not count towards the bound: 100 panels inside it are still accepted. The
    // deepest header has 200 blanks before its 13 characters, 213 in all, and so fits into the 255
    // of the trimmed line.
    std::string deepest = NestedForm(kMaxNestingDepth);
    EXPECT_EQ(TranslateForTest(deepest, "").output, deepest);
    try {
        TranslateForTest(NestedForm(kMaxNestingDepth + 1), "");
        ADD_FAILURE() << "no error beyond the bound";
    } catch (const EParserError& e) {
        EXPECT_EQ(e.line, static_cast<int>(kMaxNestingDepth) + 2);
    }
    // Far beyond the bound must not exhaust the stack either.
    EXPECT_THROW(TranslateForTest(NestedForm(100000, false), ""), EParserError);
}

TEST(TranslateFormText, ReadsCrLfCrAndLfLineEndsAndWritesCrLf) {
    std::string ini = "[F]\nF.Caption=T\n";
    std::string expected = "object F: TF\r\n  Caption = 'T'\r\nend\r\n";
    EXPECT_EQ(TranslateForTest("object F: TF\n  Caption = 'x'\nend\n", ini).output, expected);
    // A lone CR ends a line here, and the last line has no line end at all; the output still
    // closes it with CR LF.
    EXPECT_EQ(TranslateForTest("object F: TF\r  Caption = 'x'\rend", ini).output, expected);
    EXPECT_EQ(TranslateForTest("object F: TF\r\n  Caption = 'x'\r\nend\r\n", ini).output, expected);
}

// Every real text form comes out unchanged when nothing is translated:
// outside the three translated lists byte for byte; inside them every entry
// keeps its value while losing its indentation and line breaks.
TEST(TranslateFormText, RealFormsComeOutUnchangedWithAnEmptyLanguageFile) {
    std::filesystem::path folder = std::filesystem::path(VSK_SHARED_DIR) / "corpus" / "text";
    // A folder that does not exist skips the test, but one that exists without any form in it
    // fails further down, where the number of files must be above 0.
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no corpus at " << folder;
    int files = 0, identical = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (!item.is_regular_file()) continue;
        SCOPED_TRACE(item.path().filename().string());
        std::string input = platform::ReadWholeFile(item.path().string());
        std::string output;
        try {
            output = TranslateForTest(input, "").output;
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Describe();
            continue;
        }
        ++files;
        // The output has CR LF whatever the input used, so the input needs the same line ends
        // before the two can be compared.
        std::string expected = test::WithCrLf(input);
        // This is counted for the printed summary and is no condition of the test, because a form
        // with translated lists may differ in layout. The comparison on the next line decides
        // whether the two texts agree.
        if (output == expected) ++identical;
        test::ExpectSameFormText(expected, output);
    }
    EXPECT_GT(files, 0);
    std::cout << files << " real forms, " << identical << " byte-identical (the others hold translated lists)\n";
}

// Answers every key, with the characters that need care in the text form.
class TranslateEverything : public TextLookup {
public:
    // The answer names the form and the key it was asked for, so a changed text shows where it
    // came from. It includes apostrophes at both ends and a byte above 0x7F; without the escaping,
    // the apostrophes would end the string early in the form text.
    std::string_view LookupTranslation(const std::string& formName, const std::string& key,
                                       std::string_view) override {
        ++count;
        answer = EscapeApostrophes("'" + formName + "/" + key + " (\xE6)'");
        return answer;
    }
    int count = 0;
    // Owns the text behind the view that the lookup returns. The next lookup overwrites it, so an
    // answer must be used before another key is asked for.
    std::string answer;
};

// The converter reads what the scanner writes: with nothing to translate the
// binary form is the same as the original's, and with everything translated
// the text still converts.
TEST(TranslateFormText, RealFormsStayConvertibleAndUnchangedWhenNothingIsTranslated) {
    std::filesystem::path folder = std::filesystem::path(VSK_SHARED_DIR) / "corpus" / "text";
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no corpus at " << folder;
    int files = 0, lookups = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (!item.is_regular_file()) continue;
        SCOPED_TRACE(item.path().filename().string());
        std::string input = platform::ReadWholeFile(item.path().string());
        try {
            std::string original = formfile::ObjectTextToBinary(input);
            // Comparing the binary forms ignores the layout that translated lists lose, but
            // catches any value that changed on the way.
            EXPECT_EQ(formfile::ObjectTextToBinary(TranslateForTest(input, "").output), original);

            // The reader and writer are set up by hand here because the translation needs the
            // lookup object itself, while TranslateForTest takes the text of a language file.
            StringSource source(input);
            LineReader reader(source);
            std::string out, formName;
            StringSink sink(out);
            LineWriter writer(sink);
            TranslateEverything everything;
            // TranslateFormText flushes the writer before it returns, so `out` is complete when it
            // is converted next. Converting a form too early would see a text cut short.
            TranslateFormText(reader, writer, everything, formName);
            std::string translated = formfile::ObjectTextToBinary(out);
            lookups += everything.count;
            // A form without captions, hints or translated lists asks for no key and rightly stays
            // the same, so a difference is demanded only after at least one lookup. The lookup
            // object is new for each file, which keeps this count to one form.
            if (everything.count > 0) {
                EXPECT_NE(translated, original);
            }
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Describe();
        }
        // Counts failed forms too, unlike the test before, since a failure here does not skip the
        // rest of the loop body.
        ++files;
    }
    EXPECT_GT(files, 0);
    // Guards against a pass that proves little: if the scanner stopped recognising captions and
    // lists, the forms would still convert, but the lookups over the corpus would fall away.
    EXPECT_GT(lookups, 1000);
}

}  // namespace
}  // namespace vsk::engine
