/*
 * Checks the way from a form file's texts to a language file template and back. The small tests
 * fix how a text value is decoded and which texts an ini line can hold. The larger ones put forms
 * in a temporary folder, run MakeLanguageTemplate over it and compare the text whole or parse it
 * again with LanguageFile, which holds writer and reader to one format. The merge tests also pass
 * in an old language file and follow its translations, marks and comments to their new places.
 */
#include "review/language_template.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "language/language_file.h"
#include "engine/test_support.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::engine {
namespace {

namespace fs = std::filesystem;
using test::Crlf;

// A value is a chain of quoted runs and character codes with nothing between them: 'It'#39's' is
// three pieces that join to It's. A code here becomes one byte, #230 the byte E6. Having no text
// differs from an empty text: '' decodes to an empty string, a value with nothing in it to
// nullopt.
TEST(DecodeTextValue, ReadsQuotedRunsAndCharacterCodes) {
    struct Case {
        std::string_view value;
        std::optional<std::string> text;
    } cases[] = {
        {"'Hello'", "Hello"},
        {"''", ""},
        {"'It'#39's'", "It's"},
        {"'It''s'", "It's"},
        {"#39", "'"},
        {"'a'#13#10'b'", "a\r\nb"},
        {"#230'x'", "\xE6x"},
        {"", std::nullopt},
        {"'open", std::nullopt},
        {"#", std::nullopt},
        {"#1234", std::nullopt},  // a wide character
        {"ccNone", std::nullopt},
        {"'a' + 'b'", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeTextValue(c.value), c.text) << c.value;
}

// A template value must read back through the language file reader as the
// very text it was made from.
TEST(IniValue, ReadsBackAsTheTextThroughTheLanguageFileReader) {
    // Texts with blanks at the ends or quotes around them are written inside one more pair of
    // quotes: "q" becomes ""q"", and the reader takes off only the outer pair. "#00" is an
    // ordinary text, unlike the reserved "#0".
    const char* texts[] = {"Plain", "", " lead", "trail ", "  both  ", "\"quoted\"", "'single'", "\"", "'",
                           "It's", "a = b", "; not a comment", "[not a section]", "x\"", "\"\"", "#00"};
    for (const char* text : texts) {
        ASSERT_EQ(WhyNotAnIniValue(text), "") << text;
        LanguageFile file = LanguageFile::Parse("[F]\r\nK=" + IniValue(text) + "\r\n");
        const std::string_view* value = file.Find("F", "K");
        ASSERT_NE(value, nullptr) << text;
        EXPECT_EQ(*value, text) << IniValue(text);
    }
}

// An empty reason means that the text fits. Line breaks have a reason of their own although codes
// 10 and 13 are below 32 too, so that case must be decided before the general one.
TEST(WhyNotAnIniValue, NamesWhatAnIniLineCannotHold) {
    struct Case {
        std::string_view text, why;
    } cases[] = {
        {"fine", ""},
        {"\x7f", ""},
        {"two\r\nlines", "its text holds a line break"},
        {"a\nb", "its text holds a line break"},
        {"tab\there", "its text holds a character code below 32"},
        {"\xE6", ""},  // a character of the language's code page
        {"#0", "its text is \"#0\", which means no translation"},
    };
    for (const Case& c : cases) EXPECT_EQ(WhyNotAnIniValue(c.text), c.why) << c.text;
}

// Gives the contents of a binary form file, the format MakeLanguageTemplate reads. Form text
// written to the tree without this step is refused, as the test of the failures shows.
std::string Form(const std::vector<std::string>& lines) { return formfile::TextToFormFile(Crlf(lines)); }

// One form for each way a key is kept or left out.
TEST(MakeLanguageTemplate, KeysWithTheirTextsAndCommentsForWhatCannotBeAKey) {
    vsk::test::TempTree tree;
    // Grid's own caption and those of its two columns are looked up under the one key
    // Grid.Caption, so three different texts meet there. Copy has its letters above 127 inside the
    // quotes and is kept; Wide writes one as #233, which makes the text a wide string and leaves
    // the key out. The tab before Main does not reach the entry.
    tree.Write("A.DFM",
               Form({"object MainForm: TMainForm", "  Caption = #9'Main'", "  object Ok: TButton",
                     "    Caption = ' OK '", "    Hint = 'It'#39's'", "  end", "  object Memo: TMemo",
                     "    Lines.Strings = (", "      'one'#13#10'two'", "      '#0'", "      '\"q\"')", "  end",
                     "  object Grid: TListView", "    Caption = 'Same'", "    Columns = <", "      item",
                     "        Caption = 'First'", "      end", "      item", "        Caption = 'Second'", "      end>",
                     "  end", "  object Panel: TPanel", "    Caption = 'Same'", "    object TLabel", "      Caption = 'Same'",
                     "    end", "  end", "  object N1: TMenuItem", "    Caption = '-'", "    Hint = '-'", "  end",
                     "  object Copy: TLabel", "    Caption = '\xA9 Vesko, Z\xFCrich'", "  end", "  object Wide: TLabel",
                     "    Caption = 'Caf'#233", "  end", "end"}));
    // Both form classes share the section RepFormDB, so their different captions, from two files,
    // meet in the key RepFormDB.Caption and leave it out.
    tree.Write("sub/R1.DFM", Form({"object ReportDesignerForm: TReportDesignerForm", "  Caption = 'Report'", "end"}));
    tree.Write("sub/x/R2.DFM", Form({"object ReportPrintForm: TReportPrintForm", "  Caption = 'Print'", "end"}));
    auto before = tree.Read("A.DFM");
    LanguageTemplate t = MakeLanguageTemplate(tree.Root());
    EXPECT_EQ(tree.Read("A.DFM"), before);
    EXPECT_EQ(t.forms, 3);
    EXPECT_TRUE(t.failures.empty());
    // The text is compared whole, so wording and order count: entries follow the order of the
    // components in the form, and a key left out lists the places that look it up.
    std::string expected = Crlf({
        "; Language file template: every text that a translation run looks up in the form files",
        "; below " + tree.Root() + ", with the text the form holds now. Translate the values;",
        "; a key left out, or given the value #0, keeps the form's own text.",
        "; \";~ source:\" above an entry records the form's text it is made from: leave it as it is.",
        "; \";~ fuzzy\": to review (the run keeps the form's text until you delete the mark and its",
        "; \";~ previous:\" line); \";~ kept\": the form's text kept on purpose; a value still its",
        "; source is still to translate. The forms' texts are in the code page the next line records.",
        ";~ code page: 1252",
        "",
        "[MainForm]",
        "; from A.DFM",
        ";~ source: Main",
        "MainForm.Caption=Main",
        ";~ source: \" OK \"",
        "Ok.Caption=\" OK \"",
        ";~ source: It's",
        "Ok.Hint=It's",
        "; Memo.Item1 left out: its text holds a line break; looked up in",
        ";   A.DFM: \"one#13#10two\"",
        "; Memo.Item2 left out: its text is \"#0\", which means no translation; looked up in",
        ";   A.DFM: \"#0\"",
        ";~ source: \"\"q\"\"",
        "Memo.Item3=\"\"q\"\"",
        "; Grid.Caption left out: the places that look it up hold different texts; looked up in",
        ";   A.DFM: \"Same\"",
        ";   A.DFM: \"First\"",
        ";   A.DFM: \"Second\"",
        ";~ source: Same",
        "Panel.Caption=Same",
        ";~ source: -",
        "N1.Hint=-",  // only a menu item's caption is a separator
        // In UTF-8, as the whole template.
        ";~ source: \xC2\xA9 Vesko, Z\xC3\xBCrich",
        "Copy.Caption=\xC2\xA9 Vesko, Z\xC3\xBCrich",
        "; Wide.Caption left out: the form holds it as a wide string (a character code above 127); looked up in",
        ";   A.DFM: \"Caf\xC3\xA9\"",
        "",
        "[RepFormDB]",
        std::string("; from sub") + platform::kPathSeparator + "R1.DFM, sub" + platform::kPathSeparator + "x" +
            platform::kPathSeparator + "R2.DFM",
        "; RepFormDB.Caption left out: the places that look it up hold different texts; looked up in",
        std::string(";   sub") + platform::kPathSeparator + "R1.DFM: \"Report\"",
        std::string(";   sub") + platform::kPathSeparator + "x" + platform::kPathSeparator + "R2.DFM: \"Print\"",
    });
    EXPECT_EQ(t.text, expected);
    // MainForm.Caption, Ok.Caption, Ok.Hint, Memo.Item3, Panel.Caption, N1.Hint and Copy.Caption.
    EXPECT_EQ(t.keys, 7);
    // Counted by key, not by place: Memo.Item1, Memo.Item2, Wide.Caption, Grid.Caption with its
    // three places and RepFormDB.Caption with its two. The separator N1.Caption is counted apart
    // and gets no comment in the template.
    EXPECT_EQ(t.leftOut, 5);
    EXPECT_EQ(t.separators, 1);
}

// A form that cannot be read does not end the build. It is recorded with its path and reason, and
// the same message goes into the template as a comment. The form here is plain text that did not
// pass through Form(), so it is no binary stream.
TEST(MakeLanguageTemplate, NamesTheFormsOnWhichARunWouldStop) {
    vsk::test::TempTree tree;
    tree.Write("A.DFM", "object A: TA\r\nend\r\n");
    LanguageTemplate t = MakeLanguageTemplate(tree.Root());
    ASSERT_EQ(t.failures.size(), 1u);
    EXPECT_EQ(t.failures[0].first, tree.Path("A.DFM"));
    EXPECT_EQ(t.failures[0].second, "Invalid stream format.");
    EXPECT_NE(t.text.find("; " + tree.Path("A.DFM") + ": the run stops on this form file: Invalid stream format.\r\n"),
              std::string::npos);
}

// Matching by text, as msgmerge does: a key the old file does not answer
// gets the translation its text has elsewhere (the one used most), to review
// where that entry is still in use; taken from an entry no form looks up any
// more, it needs none, and the translator's comment goes with it.
TEST(MakeLanguageTemplate, CarriesByTextTheTranslationUsedMost) {
    vsk::test::TempTree tree;
    tree.Write("A.DFM", Form({"object F: TForm", "  object A: TButton", "    Caption = '&Copy'", "  end",
                              "  object B: TButton", "    Caption = '&Copy'", "  end", "  object C: TButton",
                              "    Caption = '&Copy'", "  end", "  object D: TButton", "    Caption = '&Copy'",
                              "  end", "  object Renamed: TLabel", "    Caption = 'Name'", "  end", "end"}));
    // For the text &Copy the old file has &Kopieren twice, under A and C, and Ko&pieren once,
    // under B. D has that text but no entry. Gone, Label and Offer are names that the form does
    // not have.
    const LanguageFile old = LanguageFile::Parse(Crlf({"[F]",
                                                       ";~ source: &Copy", "A.Caption=&Kopieren",
                                                       ";~ source: &Copy", "B.Caption=Ko&pieren",
                                                       ";~ source: &Copy", "C.Caption=&Kopieren",
                                                       ";~ source: &Paste", "Gone.Caption=&Einf\xFCgen",
                                                       "; the customer's word",
                                                       ";~ source: Name", "Label.Caption=Benennung",
                                                       ";~ source: Unused", "Offer.Caption=Unused"}),
                                                 "OLD.LNG");
    const LanguageTemplate t = MakeLanguageTemplate(tree.Root(), nullptr, &old);
    const LanguageFile made = LanguageFile::Parse(t.text);
    struct Case {
        const char* key;
        const char* value;
        bool fuzzy;
        std::vector<std::string> comments;
    } cases[] = {
        {"A.Caption", "&Kopieren", false, {}},
        {"B.Caption", "Ko&pieren", false, {}},
        {"D.Caption", "&Kopieren", true, {}},  // used twice, against once
        {"Renamed.Caption", "Benennung", false, {"; the customer's word"}},
    };
    // An entry under the key itself wins over the count: B keeps Ko&pieren although &Kopieren is
    // used more often.
    for (const Case& c : cases) {
        const LanguageFile::Entry* e = made.FindEntry("F", c.key);
        ASSERT_NE(e, nullptr) << c.key << "\n" << t.text;
        EXPECT_EQ(e->value, c.value) << c.key;
        ASSERT_NE(made.Marks(*e), nullptr) << c.key;
        EXPECT_EQ(made.Marks(*e)->fuzzy, c.fuzzy) << c.key;
        EXPECT_EQ(made.Marks(*e)->comments, c.comments) << c.key;
    }
    // D and Renamed. A, B and C are answered by their own keys and do not count.
    EXPECT_EQ(t.carriedByText, 2);
    // What no form looks up: a translation kept as obsolete, an offer dropped.
    ASSERT_EQ(made.ObsoleteEntries().size(), 1u) << t.text;
    EXPECT_EQ(made.ObsoleteEntries()[0].key, "Gone.Caption");
    EXPECT_EQ(made.ObsoleteEntries()[0].marks.source, "&Paste");
    // The value of Offer equals its source, so no translation is lost with it. The search covers
    // the whole text, obsolete entries included.
    EXPECT_EQ(t.text.find("Offer.Caption"), std::string::npos) << t.text;
}

// A translation carried to another key by its text takes the translator's
// comment with it (as msgmerge takes a fuzzy match's comments): an item
// inserted before it leaves the comment neither behind, above the new text,
// nor lost.
TEST(MakeLanguageTemplate, ATranslatorsCommentGoesWithItsTranslationToItsNewKey) {
    vsk::test::TempTree tree;
    tree.Write("A.DFM", Form({"object F: TForm", "  object A: TButton", "    Caption = 'one and a half'", "  end",
                              "  object B: TButton", "    Caption = 'two'", "  end", "end"}));
    const LanguageFile old = LanguageFile::Parse(Crlf({"[F]",
                                                       "; the customer's word",
                                                       ";~ source: two", "A.Caption=zwei"}),
                                                 "OLD.LNG");
    const LanguageTemplate t = MakeLanguageTemplate(tree.Root(), nullptr, &old);
    const LanguageFile made = LanguageFile::Parse(t.text);
    const LanguageFile::Entry* a = made.FindEntry("F", "A.Caption");
    const LanguageFile::Entry* b = made.FindEntry("F", "B.Caption");
    ASSERT_NE(a, nullptr) << t.text;
    ASSERT_NE(b, nullptr) << t.text;
    // A value equal to its source is still to translate: zwei was made from "two" and must not
    // answer for the new text that now stands under its old key.
    EXPECT_EQ(a->value, "one and a half") << t.text;
    ASSERT_NE(made.Marks(*a), nullptr);
    EXPECT_TRUE(made.Marks(*a)->comments.empty()) << "the comment is not the new text's\n" << t.text;
    EXPECT_EQ(b->value, "zwei") << t.text;
    ASSERT_NE(made.Marks(*b), nullptr);
    // To review, unlike Renamed.Caption in the test above, because the form still looks up
    // A.Caption, the key this translation came from.
    EXPECT_TRUE(made.Marks(*b)->fuzzy);
    EXPECT_EQ(made.Marks(*b)->comments, std::vector<std::string>{"; the customer's word"}) << t.text;
}

// What a translator wrote stays through every template --from, as msgmerge
// keeps it: the file's header, the comments that close a section (with its
// obsolete entries where the section is gone), and of a translation to
// review that goes with its text to another key (an item inserted before
// it) the text it was made from and the translator's own note on it (also
// where the form's text changed). A
// merge of a merge gives the same file, but for the notes on what the first
// one did ("; new", "; carried by its text from ...").
TEST(MakeLanguageTemplate, KeepsTheTranslatorsCommentsAndPreviousTextsThroughTwoMerges) {
    vsk::test::TempTree tree;
    // 'Staff' is inserted at the front of the list, which moves 'Private' from Item1 to Item2 and
    // 'Business' from Item2 to Item3, while A keeps its key and changes its text.
    tree.Write("A.DFM", Form({"object F: TForm", "  object A: TButton", "    Caption = 'Open file'", "  end",
                              "  object L: TListBox", "    Items.Strings = (", "      'Staff'", "      'Private'",
                              "      'Business')", "  end", "end"}));
    // The fuzzy marks carry two kinds of note: a translator's own words, on A.Caption and L.Item1,
    // which must survive, and the standard wording on L.Item2, which a merge may replace. No form
    // answers to [Gone] or [Empty].
    const std::string oldText = Crlf({"; Language file template: every text that a translation run looks up in the form files",
                                      ";~ code page: 1252",
                                      "; Translated by Anna Berg, 2026",
                                      "",
                                      "; glossary: team.tmx",
                                      "[F]",
                                      "; from A.DFM",
                                      ";~ fuzzy: the customer may call it Laden",
                                      ";~ source: Open",
                                      "A.Caption=Oeffnen",
                                      ";~ fuzzy: ask Anna about the term",
                                      ";~ previous: Personal",
                                      ";~ source: Private",
                                      "L.Item1=Privat",
                                      ";~ fuzzy: the form's text changed: check the translation, then delete this line and the next",
                                      ";~ previous: Commercial",
                                      ";~ source: Business",
                                      "L.Item2=Geschaeftlich",
                                      "; F: reviewed by Jan",
                                      "",
                                      "[Gone]",
                                      ";~ source: Bye",
                                      "Bye.Caption=Tschuess",
                                      "; Gone: the old about box",
                                      "[Empty]",
                                      "; nothing translated here yet"});
    const LanguageFile old = LanguageFile::Parse(oldText, "OLD.LNG");
    const LanguageTemplate first = MakeLanguageTemplate(tree.Root(), nullptr, &old);
    const std::string& t = first.text;

    // Where each piece stands in the first merge, once.
    auto once = [&](const std::string& lines) {
        const std::size_t at = t.find(lines);
        EXPECT_NE(at, std::string::npos) << lines << "\n---\n" << t;
        EXPECT_TRUE(at == std::string::npos || t.find(lines, at + 1) == std::string::npos) << "twice: " << lines;
    };
    // The standard header lines appear once, not copied again from the old file. The translator's
    // lines follow them, and the glossary line from above [F] joins them there.
    once(Crlf({"; \"new\", and its entries that no form looks up any more are kept at the end as obsolete.",
               "; Translated by Anna Berg, 2026", "; glossary: team.tmx", "", "[F]"}));
    // The key matches but its text went from Open to Open file, so the old source becomes the
    // previous text.
    once(Crlf({";~ fuzzy: the customer may call it Laden", ";~ previous: Open", ";~ source: Open file",
               "A.Caption=Oeffnen"}));
    // The translator's note keeps its place in the fuzzy mark, so the origin goes into a plain
    // comment. The previous text stays Personal and is not overwritten with Private.
    once(Crlf({"; carried by its text from [F] L.Item1", ";~ fuzzy: ask Anna about the term", ";~ previous: Personal",
               ";~ source: Private", "L.Item2=Privat"}));
    // Here the old note was the standard one, so the origin replaces it. The comment that closes
    // the section stays behind its last entry, ahead of the obsolete part.
    once(Crlf({";~ fuzzy: carried by its text from [F] L.Item2: check it, then delete this line and the next",
               ";~ previous: Commercial", ";~ source: Business", "L.Item3=Geschaeftlich", "; F: reviewed by Jan", ""}) +
         "; Obsolete: ");
    // Lines are kept whole behind the obsolete prefix, so a section that holds a comment and no
    // entries survives as well.
    once(Crlf({";~ obsolete: [Gone]", ";~ obsolete: ;~ source: Bye", ";~ obsolete: Bye.Caption=Tschuess",
               ";~ obsolete: ; Gone: the old about box", ";~ obsolete: [Empty]",
               ";~ obsolete: ; nothing translated here yet"}));
    EXPECT_TRUE(t.ends_with(Crlf({";~ obsolete: ; nothing translated here yet"}))) << t;
    EXPECT_EQ(first.carriedByText, 2);

    const LanguageFile made = LanguageFile::Parse(t, "OLD.LNG");
    const LanguageTemplate second = MakeLanguageTemplate(tree.Root(), nullptr, &made);
    // The second merge drops only the first one's notes on what it did.
    std::string firstWithoutNotes;
    // A fuzzy mark that says "carried by its text from" begins with ";~" and so does not match
    // this prefix: it is a review mark and must stay.
    for (const std::string& line : test::SplitLines(t))
        if (line != "; new" && !line.starts_with("; carried by its text from ")) firstWithoutNotes += line + "\r\n";
    EXPECT_EQ(second.text, firstWithoutNotes);
    const LanguageFile again = LanguageFile::Parse(second.text, "OLD.LNG");
    EXPECT_EQ(MakeLanguageTemplate(tree.Root(), nullptr, &again).text, second.text) << "a merge of a merge is stable";
    // The moved translations are still to review, for the change of the
    // text they were made from.
    for (const char* key : {"L.Item2", "L.Item3"}) {
        const EntryMarks* marks = again.Marks(*again.FindEntry("F", key));
        ASSERT_NE(marks, nullptr) << key;
        ReviewReason why = ReviewReason::None;
        // The third argument is the entry's own source, so the reason has to come from the marks
        // carried along, such as the previous text Personal beside the source Private.
        EXPECT_EQ(StateOf(marks, "x", *marks->source, &why), EntryState::ToReview) << key;
        EXPECT_EQ(why, ReviewReason::SourceChanged) << key;
    }
}

}  // namespace
}  // namespace vsk::engine
