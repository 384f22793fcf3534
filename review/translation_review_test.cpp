/*
 * Runs the translation review end to end: a test writes form files and a language file into a
 * temporary tree, lets DryRun read both, and compares the findings of the report with the ones
 * expected. Summary reduces findings to kind, key and line so that whole lists can be compared,
 * while Find picks one finding whose reason text is then searched. Line numbers are part of what
 * is expected, so the order of lines in the written language files matters. NameDistance,
 * ReadFormOutline, MisspeltKeyGuess and EntryIndex are also tested directly, without files.
 */
#include "review/translation_review.h"

#include <gtest/gtest.h>

#include <tuple>

#include "review/dry_run.h"
#include "engine/form_outline.h"
#include "engine/test_support.h"
#include "formfile/text_to_form_file.h"
#include "platform/test_tree.h"

namespace vsk::engine {
namespace {

using test::Crlf;

// Joins the lines into form text and converts that to the form file content the tests write to
// disk, so that forms can be spelt out readably here.
std::string Form(const std::vector<std::string>& lines) { return formfile::TextToFormFile(Crlf(lines)); }

// A window with a menu bar and a submenu, a button, a label and a memo, a
// second form, and a language file that holds one case of every finding.
struct Fixture {
    // Both forms and the language file are written before a test body runs. The numbers beside the
    // language file's entries are the lines the tests expect, so a line put in between shifts
    // every expectation after it.
    Fixture() {
        // The form's own accelerators do not clash within one menu: F, P and E in the bar, O and x
        // under FileMenu. The clash found later therefore comes from the translations alone.
        tree.Write("inst/MAIN.DFM",
                   Form({"object MainForm: TMainForm", "  Caption = 'Main'", "  object MainMenu1: TMainMenu",
                         "    object FileMenu: TMenuItem", "      Caption = '&File'",
                         "      object OpenItem: TMenuItem", "        Caption = '&Open...'", "      end",
                         "      object N1: TMenuItem", "        Caption = '-'", "      end",
                         "      object ExitItem: TMenuItem", "        Caption = 'E&xit'", "      end", "    end",
                         "    object PrintMenu: TMenuItem", "      Caption = '&Print'", "    end",
                         "    object EditMenu: TMenuItem", "      Caption = '&Edit'", "    end", "  end",
                         "  object SaveButton: TButton", "    Caption = '&Save'", "    Hint = 'Saves %s in %d R&D files'",
                         "  end", "  object NameLabel: TLabel", "    Caption = ' Name:'", "  end",
                         "  object Memo: TMemo", "    Lines.Strings = (", "      'one'#13#10'two'", "      'Keep')",
                         "  end", "end"}));
        tree.Write("inst/sub/ABOUT.DFM", Form({"object AboutBox: TAboutBox", "  Caption = 'About'", "end"}));
        // The bytes are Windows-1252, as the settings in Check say. "\xDC" "ber" is split in two
        // literals because b is a hex digit and would otherwise be taken into the escape.
        tree.Write("VSKLANG.TST", Crlf({
                                      "[MainForm]",                       // 1
                                      "MainForm.Caption=Haupt",           // 2
                                      "FileMenu.Caption=&Datei",          // 3
                                      "PrintMenu.Caption=&Drucken",       // 4  &D twice in the menu bar
                                      "EditMenu.Caption=Bearbeiten",      // 5  accelerator lost
                                      "OpenItem.Caption=\xD6&ffnen",      // 6  ellipsis lost
                                      "ExitItem.Caption=&Beenden",        // 7  alone in its menu with &B
                                      "SaveButon.Caption=&Speichern",     // 8  misspelt
                                      "SaveButton.Hint=Speichert %s",     // 9  a placeholder lost
                                      "NameLabel.Caption=Name:",          // 10 the blank at the start lost
                                      "Memo.Item1=eins zwei",             // 11 the line break lost
                                      "Memo.Item2=Keep",                  // 12 same as the form
                                      "MainForm.Caption=Hauptfenster",    // 13 repeated key
                                      "[Broken",                          // 14 no "]"
                                      "=leer",                            // 15 no key
                                      "[AboutBx]",                        // 16 misspelt section
                                      "AboutBox.Caption=\xDC" "ber",      // 17
                                      "[mainform]",                       // 18 repeated section
                                      "MainForm.Caption=Noch einmal",     // 19
                                  }));
    }
    // The language file and the folder of forms are handed over as separate paths. The temporary
    // folder is the tree's root, so what the check puts there stays inside the fixture's own tree.
    TranslationReport Check() {
        DryRunSettings settings;
        settings.tempFolder = tree.Root();
    settings.codePage = CodePage::Windows1252;  // the file's name tells none
        settings.codePage = CodePage::Windows1252;  // the file's name tells none
        return DryRun(tree.Path("VSKLANG.TST"), tree.Path("inst"), settings);
    }
    // Declared last but constructed before the constructor's body runs, so the writes there
    // already have a tree. Check takes its paths from it, so the fixture has to live as long as
    // checks are run.
    vsk::test::TempTree tree;
};

using Found = std::tuple<FindingKind, std::string, int>;  // kind, key (or section), line

// Drops the reasons and sorts, so a comparison does not depend on the order in which findings are
// reported. The kind sorts first, in the order of the enumeration, then the key as bytes, then the
// line. An expected list with several entries must be in that same order.
std::vector<Found> Summary(const std::vector<Finding>& findings) {
    std::vector<Found> out;
    // A finding about a section or an odd line has no key and is shown by its section in brackets:
    // section "mainform" gives "[mainform]". A section with an empty name gives "[]".
    for (const Finding& f : findings) out.emplace_back(f.kind, f.key.empty() ? "[" + f.section + "]" : f.key, f.line);
    std::sort(out.begin(), out.end());
    return out;
}

// Returns the first finding of the kind, or null. The pointer leads into the caller's vector, so
// it must not be used after the report is assigned anew, and a temporary vector must not be
// passed.
const Finding* Find(const std::vector<Finding>& findings, FindingKind kind) {
    for (const Finding& f : findings)
        if (f.kind == kind) return &f;
    return nullptr;
}

TEST(TranslationReview, OneCaseOfEveryFindingWithItsKeyAndLine) {
    Fixture fixture;
    TranslationReport r = fixture.Check();
    // Stops the test here if the count differs, because both reports are indexed below. The form
    // in the upper folder comes first, the one in "sub" second.
    ASSERT_EQ(r.forms.size(), 2u);
    const FormReport& main = r.forms[0];
    using K = FindingKind;
    std::vector<Found> expected = {
        {K::MisspeltKey, "SaveButon.Caption", 8},
        {K::RepeatedSection, "[mainform]", 18},
        {K::RepeatedKey, "MainForm.Caption", 13},
        {K::OddLine, "[MainForm]", 14},
        {K::OddLine, "[MainForm]", 15},
        {K::AcceleratorConflict, "FileMenu.Caption", 3},
        {K::Accelerator, "EditMenu.Caption", 5},
        {K::Ellipsis, "OpenItem.Caption", 6},
        {K::Placeholders, "SaveButton.Hint", 9},
        {K::Blanks, "NameLabel.Caption", 10},
        {K::LineBreak, "Memo.Item1", 11},
        {K::SameAsForm, "Memo.Item2", 12},
    };
    // Needed because Summary returns its list sorted and vectors are compared element by element.
    std::sort(expected.begin(), expected.end());
    // The whole list is compared, so a finding too many fails the test just as a missing one does.
    EXPECT_EQ(Summary(main.findings), expected);
    EXPECT_TRUE(r.forms[1].findings.empty());
    EXPECT_EQ(Summary(r.findings), (std::vector<Found>{{K::MisspeltSection, "[AboutBx]", 16}}));

    // The reasons name what the translator needs to act on.
    EXPECT_NE(Find(main.findings, K::MisspeltKey)->reason.find("probably SaveButton.Caption"), std::string::npos);
    EXPECT_NE(Find(r.findings, K::MisspeltSection)->reason.find("probably [AboutBox]"), std::string::npos);
    EXPECT_NE(Find(main.findings, K::RepeatedKey)->reason.find("repeats the key of line 2; the first one answers"),
              std::string::npos);
    EXPECT_NE(Find(main.findings, K::RepeatedSection)->reason.find("the section of line 1; the first one is read, never this one (1 entry)"),
              std::string::npos);
    const std::string& conflict = Find(main.findings, K::AcceleratorConflict)->reason;
    EXPECT_NE(conflict.find("&D marks FileMenu.Caption \"&Datei\" and PrintMenu.Caption \"&Drucken\""),
              std::string::npos)
        << conflict;
    // The reason names the parent both items share, which is the menu component here, as FileMenu
    // and PrintMenu lie directly in it.
    EXPECT_NE(conflict.find("in MainMenu1"), std::string::npos) << conflict;
    std::vector<std::string> odd;
    for (const Finding& f : main.findings)
        if (f.kind == K::OddLine) odd.push_back(f.reason);
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_NE(odd[0].find("section line without its closing \"]\""), std::string::npos) << odd[0];
    EXPECT_NE(odd[1].find("without a key"), std::string::npos) << odd[1];

    // Counts: what changes, what stays the form's own, what is missing.
    EXPECT_EQ(main.translated.size(), 9u);
    EXPECT_EQ(main.sameAsForm, (std::vector<std::string>{"Memo.Item2"}));
    EXPECT_EQ(main.untranslated.size(), 2u);  // N1 and SaveButton's caption
    EXPECT_TRUE(r.AllWell()) << "findings do not fail a check";
}

// Every case uses the same form. A, B and C lie in F with the accelerators O, T and O, D lies in
// the panel P, and two actions lie in an action list. A and C clash from the start, which must not
// count until a translation takes part.
TEST(TranslationReview, AcceleratorsClashOnlyAmongCaptionsOfOneParentAndOnlyThroughATranslation) {
    // The number of conflicts counts findings, not captions: with "&Otto" for B three captions
    // share O, and that is still one finding.
    struct Case {
        const char* what;
        std::vector<std::string> entries;
        int conflicts;
    } cases[] = {
        {"the form's own clash (A and C) is not the translation's", {}, 0},
        {"nor when another caption is translated", {"B.Caption=&Zwei"}, 0},
        {"a translation that joins it", {"B.Caption=&Otto"}, 1},
        {"letter case does not tell accelerators apart", {"B.Caption=B&anane", "A.Caption=&apfel"}, 1},
        {"in another panel it is no clash", {"D.Caption=&Apfel", "A.Caption=&Apfel"}, 0},
        {"a lost accelerator cannot clash", {"A.Caption=Eins"}, 0},
        {"actions of an action list are never shown side by side", {"Act1.Caption=&Kopieren", "Act2.Caption=&Kleben"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vsk::test::TempTree tree;
        // P gives D another parent than A, so "&Apfel" in both is no clash. The action list is a
        // parent too, but its children are left out by their kind of container, as the last case
        // checks.
        tree.Write("F.DFM", Form({"object F: TForm", "  object A: TButton", "    Caption = '&One'", "  end",
                                  "  object B: TButton", "    Caption = '&Two'", "  end", "  object C: TButton",
                                  "    Caption = '&Other'", "  end", "  object P: TPanel", "    object D: TButton",
                                  "      Caption = '&Four'", "    end", "  end", "  object Actions: TActionList",
                                  "    object Act1: TAction", "      Caption = '&Copy'", "    end",
                                  "    object Act2: TAction", "      Caption = '&Paste'", "    end", "  end", "end"}));
        std::vector<std::string> lines = {"[F]"};
        lines.insert(lines.end(), c.entries.begin(), c.entries.end());
        tree.Write("L.TST", Crlf(lines));
        DryRunSettings settings;
        settings.tempFolder = tree.Root();
    settings.codePage = CodePage::Windows1252;  // the file's name tells none
        settings.codePage = CodePage::Windows1252;  // the file's name tells none
        TranslationReport r = DryRun(tree.Path("L.TST"), tree.Root(), settings);
        ASSERT_EQ(r.forms.size(), 1u);
        int conflicts = 0;
        // Only this kind is counted, since a case may bring other findings as well: "Eins" for A
        // loses the accelerator, which is a finding of its own but no conflict. The comparison
        // adds 1 or 0.
        for (const Finding& f : r.forms[0].findings) conflicts += f.kind == FindingKind::AcceleratorConflict;
        EXPECT_EQ(conflicts, c.conflicts);
    }
}

// About 30 forms of a product may share "[Form1]": a line of that section is
// named once, with the first form that reads it, not with each of them.
TEST(TranslationReview, ALineOfASharedSectionIsNamedWithTheFirstFormThatReadsIt) {
    vsk::test::TempTree tree;
    // The three files share the root name Form1, so all three look up the same key in the same
    // section. The one in the subfolder is visited last.
    for (const char* name : {"A.DFM", "B.DFM", "sub/C.DFM"})
        tree.Write(name, Form({"object Form1: TForm1", "  Caption = 'One'", "end"}));
    tree.Write("L.TST", Crlf({"[Form1]", "Form1.Caption=Eins", "Form1.Caption=Zwei", "Form1.Captoin=Drei"}));
    DryRunSettings settings;
    settings.tempFolder = tree.Root();
    settings.codePage = CodePage::Windows1252;  // the file's name tells none
    TranslationReport r = DryRun(tree.Path("L.TST"), tree.Root(), settings);
    ASSERT_EQ(r.forms.size(), 3u);
    EXPECT_EQ(Summary(r.forms[0].findings),
              (std::vector<Found>{{FindingKind::RepeatedKey, "Form1.Caption", 3}}));
    EXPECT_TRUE(r.forms[1].findings.empty());
    EXPECT_TRUE(r.forms[2].findings.empty());
    EXPECT_TRUE(r.findings.empty()) << "Form1.Captoin has no key to mean: every form finds Form1.Caption";
}

// The limit is inclusive: a distance equal to it is returned as it is, and only a greater one
// becomes limit + 1. The pair with limit 1 checks that edge.
TEST(NameDistance, CountsEditsAndStopsAtTheLimit) {
    EXPECT_EQ(NameDistance("SaveButon.Caption", "SaveButton.Caption", 3), 1u);
    EXPECT_EQ(NameDistance("savebutton.caption", "SaveButton.Caption", 3), 0u);
    // The names differ by three in length, so at least three edits are needed, which is already
    // above the limit of 2. The result 3 means "more than 2" and is not the real distance.
    EXPECT_EQ(NameDistance("Ok.Hint", "Ok.Caption", 2), 3u) << "above the limit: limit + 1";
    EXPECT_EQ(NameDistance("AboutBx", "AboutBox", 1), 1u);
    // An empty name is as far away as the other name is long, here three insertions, which the
    // limit of 5 allows.
    EXPECT_EQ(NameDistance("", "abc", 5), 3u);
}

// The form text is read directly, without conversion to a form file. It holds what makes nesting
// hard to follow: an object with no name, a collection whose items have "end" lines of their own,
// and an inherited object.
TEST(FormOutline, TheParentOfEachNamedComponent) {
    FormOutline o = ReadFormOutline(Crlf({"object F: TForm", "  object Menu: TMainMenu", "    object Item: TMenuItem",
                                          "      object Sub: TMenuItem", "      end", "    end", "  end",
                                          "  object TPanel", "    object InPanel: TButton", "    end", "  end",
                                          "  object List: TListView", "    Columns = <", "      item",
                                          "        Caption = 'x'", "      end", "      item", "      end>",
                                          "  end", "  inherited Ok: TButton", "  end", "end"}));
    // The root has an empty parent name, while an unknown name gives a null pointer, as the last
    // check shows. Callers have to tell the two apart before they dereference.
    EXPECT_EQ(*o.ParentOf("F"), "");
    EXPECT_EQ(*o.ParentOf("item"), "Menu") << "any letter case";
    EXPECT_EQ(*o.ParentOf("Sub"), "Item");
    EXPECT_EQ(*o.ParentOf("InPanel"), "F") << "an unnamed object's children are looked up under the enclosing name";
    // If the "end" of an item were taken for that of an object, List and then F would be closed
    // too early, and Ok would no longer be found under F.
    EXPECT_EQ(*o.ParentOf("Ok"), "F") << "collection items' end lines close no object";
    EXPECT_EQ(*o.ClassOf("Sub"), "TMenuItem");
    EXPECT_EQ(*o.ClassOf("ok"), "TButton");
    EXPECT_EQ(o.ParentOf("Nobody"), nullptr);
}

}  // namespace
}  // namespace vsk::engine

namespace vsk::engine {
namespace {

// One form, one language file: the findings of the kinds a value alone shows.
std::vector<Found> FindingsOf(const std::vector<std::string>& formLines, const std::vector<std::string>& entries,
                              TranslationReport* whole = nullptr) {
    // The tree is local, so the files serve this call only. What a caller needs beyond the summary
    // has to be taken from the copy of the report.
    vsk::test::TempTree tree;
    tree.Write("F.DFM", Form(formLines));
    std::vector<std::string> lines = {"[F]"};
    lines.insert(lines.end(), entries.begin(), entries.end());
    tree.Write("L.TST", Crlf(lines));
    DryRunSettings settings;
    settings.tempFolder = tree.Root();
    settings.codePage = CodePage::Windows1252;  // the file's name tells none
    TranslationReport r = DryRun(tree.Path("L.TST"), tree.Root(), settings);
    EXPECT_EQ(r.forms.size(), 1u);
    // The check before it does not stop the function, so the empty case is handled here instead of
    // indexing into an empty vector.
    std::vector<Found> out = r.forms.empty() ? std::vector<Found>{} : Summary(r.forms[0].findings);
    // The report is copied before return, so findings looked up in it stay valid for as long as
    // the caller keeps its own report.
    if (whole) *whole = r;
    return out;
}

TEST(TranslationReview, EmptyValuesLoneQuotesAndHintParts) {
    using K = FindingKind;
    // Each text carries one thing a translation can lose: L's caption a blank at the start, L's
    // hint a bar with a long part. M's caption ends in a quote of its own, and M's hint has no
    // bar, so that one can be added.
    const std::vector<std::string> form = {
        "object F: TForm",         "  object L: TLabel",        "    Caption = ' Name:'",
        "    Hint = 'Open|Opens a file'", "  end",              "  object M: TLabel",
        "    Caption = 'Say \"hi\"'", "    Hint = 'Plain'",      "  end", "end"};
    // The expected lists are complete, so a case also checks what is not reported: an empty value
    // drops the blank at the start as well, yet gives EmptyValue alone. The case "= 's Nom:" shows
    // the contrast to a lone quote before a blank: the quote counts as text, and what is reported
    // is the lost blank.
    struct Case {
        const char* what;
        std::string entry;
        std::vector<Found> expected;
    } cases[] = {
        {"an empty value erases the text, and says so alone", "L.Caption=", {{K::EmptyValue, "L.Caption", 2}}},
        {"\"\" too", "L.Caption=\"\"", {{K::EmptyValue, "L.Caption", 2}}},
        {"a lost closing quote is the quote's finding, not a blank's", "L.Caption=\" Name:",
         {{K::UnbalancedQuote, "L.Caption", 2}}},
        {"quoted blanks kept: nothing", "L.Caption=\" Nom:\"", {}},
        {"a lone single quote before a blank", "L.Caption=' Nom:", {{K::UnbalancedQuote, "L.Caption", 2}}},
        {"an apostrophe at the start is text", "L.Caption= 's Nom:", {{K::Blanks, "L.Caption", 2}}},
        {"quotes in pairs are text", "M.Caption=Sag \"hallo\"", {}},
        {"the form's own quote at the end", "M.Caption=Sag \"hallo", {}},
        {"a hint's long part lost", "L.Hint=Öffnen", {{K::HintParts, "L.Hint", 2}}},
        {"a hint's long part kept", "L.Hint=Öffnen|Öffnet eine Datei", {}},
        {"a hint's long part emptied", "L.Hint=Öffnen|", {{K::HintParts, "L.Hint", 2}}},
        {"a bar added to a plain hint", "M.Hint=Schlicht|Lang", {{K::HintParts, "M.Hint", 2}}},
        {"a caption's bar is no hint's", "M.Caption=Sag|hallo", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindingsOf(form, {c.entry}), c.expected);
    }
}

TEST(TranslationReview, TheReasonsOfTheNewKindsNameWhatToDo) {
    const std::vector<std::string> form = {"object F: TForm", "  object L: TLabel", "    Caption = ' Name:'",
                                           "    Hint = 'Open|Opens a file'", "  end", "end"};
    TranslationReport r;
    // The returned summary is not used. Only the report matters here, because the summary leaves
    // the reasons out.
    FindingsOf(form, {"L.Caption=", "L.Hint=Öffnen"}, &r);
    ASSERT_EQ(r.forms.size(), 1u);
    const Finding* empty = Find(r.forms[0].findings, FindingKind::EmptyValue);
    ASSERT_NE(empty, nullptr);
    // Compared as a whole, so any change to the wording has to be made here too. The form's text
    // is quoted with its blank at the start, which shows what the empty value would erase.
    EXPECT_EQ(empty->reason, "the empty value erases the form's text \" Name:\"; delete the line, or write #0, to keep it");
    const Finding* hint = Find(r.forms[0].findings, FindingKind::HintParts);
    ASSERT_NE(hint, nullptr);
    EXPECT_NE(hint->reason.find("loses the \"|\" and the long part after it"), std::string::npos) << hint->reason;
    // The report's text is UTF-8, where C3 96 is the letter that Windows-1252 holds as the single
    // byte D6. The literal is split because f is a hex digit and would run into the escape.
    EXPECT_NE(hint->reason.find("-> \"\xC3\x96" "ffnen\""), std::string::npos) << "decoded from Windows-1252: " << hint->reason;
}

// What a reviewer needs that no single value shows: one text translated in
// two ways, and a value that ends in what its writer took for a comment.
TEST(TranslationReview, InconsistentTranslationsAndInlineComments) {
    using K = FindingKind;
    // A and B share both text and parent, so one pair can show two findings: different
    // translations are inconsistent, equal ones share an accelerator. C's text has a semicolon of
    // its own, which allows one in its translation.
    const std::vector<std::string> form = {"object F: TForm",          "  object A: TButton", "    Caption = '&Copy'",
                                           "  end",                    "  object B: TButton", "    Caption = '&Copy'",
                                           "  end",                    "  object C: TLabel",
                                           "    Caption = 'Saved; closed'", "  end", "end"};
    // "&Kopieren" and "Ko&pieren" mark K and P, so the first case has no clash beside the
    // inconsistency. The semicolon cases differ in what stands around it: with a blank before it,
    // it is taken for a comment, unless the form's text has a semicolon too.
    struct Case {
        const char* what;
        std::vector<std::string> entries;
        std::vector<Found> expected;
    } cases[] = {
        {"one text, two translations", {"A.Caption=&Kopieren", "B.Caption=Ko&pieren"}, {{K::Inconsistent, "A.Caption", 2}}},
        {"one text, one translation (whose &K the two buttons share)", {"A.Caption=&Kopieren", "B.Caption=&Kopieren"},
         {{K::AcceleratorConflict, "A.Caption", 2}}},
        {"a comment after the value", {"A.Caption=&Kopieren  ; reviewed"}, {{K::InlineComment, "A.Caption", 2}}},
        {"a semicolon inside a word", {"C.Caption=Gespeichert;geschlossen"}, {}},
        {"the form's own semicolon", {"C.Caption=Gespeichert ; geschlossen"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TranslationReport r;
        EXPECT_EQ(FindingsOf(form, c.entries, &r), c.expected);
        // Only the two new kinds have their reason checked below. Cases with no finding are passed
        // over as well, and the test for an empty list of forms protects the access to the first
        // one.
        if (c.expected.size() != 1 || std::get<0>(c.expected[0]) == K::AcceleratorConflict || r.forms.empty()) continue;
        const Finding& f = r.forms[0].findings.front();
        if (f.kind == K::Inconsistent)
            EXPECT_EQ(f.reason, "\"&Copy\" is translated in 2 ways: [F] A.Caption (line 2) \"&Kopieren\", [F] B.Caption "
                                "(line 3) \"Ko&pieren\"");
        else
            EXPECT_NE(f.reason.find("\"; reviewed\" is read as part of the text"), std::string::npos) << f.reason;
    }
}

// A menu item or button linked to an action shows the action's caption:
// "&Megnyitás..." of the action and "&Mentés" of another share &M in one menu.
TEST(TranslationReview, AcceleratorsClashThroughActions) {
    // OpenItem and SaveItem have no caption of their own, only a link to an action. Their
    // accelerators can be known only by following that link into the action list.
    const std::vector<std::string> form = {
        "object F: TForm",
        "  object Actions: TActionList",
        "    object OpenAction: TAction",
        "      Caption = '&Open...'",
        "    end",
        "    object SaveAction: TAction",
        "      Caption = '&Save'",
        "    end",
        "  end",
        "  object Menu: TMainMenu",
        "    object FileMenu: TMenuItem",
        "      Caption = '&File'",
        "      object OpenItem: TMenuItem",
        "        Action = OpenAction",
        "      end",
        "      object SaveItem: TMenuItem",
        "        Action = SaveAction",
        "      end",
        "      object QuitItem: TMenuItem",
        "        Caption = '&Quit'",
        "      end",
        "    end",
        "  end",
        "end"};
    using K = FindingKind;
    // In the second case only QuitItem has an entry. Its "&Open" meets the untranslated "&Open..."
    // that OpenItem takes from its action, and the finding stands at QuitItem because that is the
    // line a translator can change. In the third case M and E differ.
    struct Case {
        const char* what;
        std::vector<std::string> entries;
        std::vector<Found> expected;
    } cases[] = {
        {"two actions' captions in one menu", {"OpenAction.Caption=&Megnyit\xE1s...", "SaveAction.Caption=&Ment\xE9s"},
         {{K::AcceleratorConflict, "OpenAction.Caption", 2}}},
        {"an action's caption and an item's own", {"QuitItem.Caption=&Open"}, {{K::AcceleratorConflict, "QuitItem.Caption", 2}}},
        {"told apart", {"OpenAction.Caption=&Megnyit\xE1s...", "SaveAction.Caption=M&ent\xE9s"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TranslationReport r;
        EXPECT_EQ(FindingsOf(form, c.entries, &r), c.expected);
        if (!c.expected.empty()) {
            const Finding* clash = Find(r.forms[0].findings, K::AcceleratorConflict);
            ASSERT_NE(clash, nullptr);
            // The caption shown is the item's, with the action's key in brackets, because the
            // action's entry is the one to edit. Both cases with a clash involve OpenItem, so one
            // check serves them.
            EXPECT_NE(clash->reason.find("OpenItem.Caption (from OpenAction.Caption)"), std::string::npos) << clash->reason;
            // The parent named is the menu where the items are seen together, not the action list
            // that holds the captions.
            EXPECT_NE(clash->reason.find("all in FileMenu"), std::string::npos) << clash->reason;
        }
    }
}

// The language file has only the one entry under test, so every key the form looks up is absent
// and may be guessed. A missing guess is therefore due to the comparison of names and not to a
// lack of candidates.
TEST(TranslationReview, KeyGuessesOnlyWhereLikely) {
    // A form whose keys the language file lacks: what a misspelt entry may mean.
    const std::vector<std::string> form = {
        "object F: TForm",         "  object Form1: TButton", "    Caption = 'A'", "  end",
        "  object SaveButton: TButton", "    Caption = 'S'",  "  end",           "  object List: TListBox",
        "    Items.Strings = (",     "      'one'",            "      'two')",     "  end",
        "  object Ok: TButton",      "    Caption = 'OK'",     "    Hint = 'Fine'", "  end",
        "  object Button1: TButton", "    Caption = 'B'",      "  end",           "end"};
    // "Captoin" is two substitutions from "Caption" and still guessed, while "File1" is three from
    // "Form1" and is not. Button2 is a single edit from Button1 but differs only in its number.
    // "SaveButon.Hint" fails because neither of its parts equals that of the key it resembles.
    struct Case {
        const char* entry;
        const char* meant;  // null: no guess
    } cases[] = {
        {"SaveButon.Caption=x", "SaveButton.Caption"},
        {"savebuton.caption=x", "SaveButton.Caption"},
        {"Ok.Captin=x", "Ok.Caption"},
        {"Ok.Captoin=x", "Ok.Caption"},
        {"Ok.Hnt=x", "Ok.Hint"},
        {"File1.Caption=x", nullptr},       // another word, not a slip of Form1
        {"List.Item7=x", nullptr},          // a seventh item of a two-item list
        {"Button2.Caption=x", nullptr},     // another button
        {"SaveButon.Hint=x", nullptr},      // both parts differ
        {"Ok.Text=x", nullptr},             // too far
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        TranslationReport r;
        std::vector<Found> found = FindingsOf(form, {c.entry}, &r);
        const Finding* guess = Find(r.forms[0].findings, FindingKind::MisspeltKey);
        if (!c.meant) {
            // The message is evaluated only when the check fails, and then the pointer is not
            // null, so reading the reason there does no harm.
            EXPECT_EQ(guess, nullptr) << guess->reason;
            continue;
        }
        ASSERT_NE(guess, nullptr);
        // The comma ends the name, so a guess that merely begins with the expected key does not
        // pass.
        EXPECT_NE(guess->reason.find(std::string("probably ") + c.meant + ","), std::string::npos) << guess->reason;
    }
}

TEST(MisspeltKeyGuess, AnExactMatchIsNoGuessAndTheNearestWins) {
    // The guess keeps a reference to this vector, not a copy. It has to be a named variable that
    // outlives the guess and is not changed meanwhile.
    std::vector<std::string> keys = {"Ok.Caption", "Ok.Captoin", "Okay.Caption"};
    MisspeltKeyGuess guess(keys);
    EXPECT_EQ(guess.Meant("OK.CAPTION"), nullptr) << "itself, in another letter case: no other key named";
    ASSERT_NE(guess.Meant("Ok.Captio"), nullptr);
    // One insertion leads to "Ok.Caption", while "Ok.Captoin" needs two edits, so the nearer one
    // wins.
    EXPECT_EQ(*guess.Meant("Ok.Captio"), "Ok.Caption");
    ASSERT_NE(guess.Meant("Ok.Captoinx"), nullptr);
    // Removing the x is one edit. "Ok.Caption" would take three: the x removed and two letters
    // substituted.
    EXPECT_EQ(*guess.Meant("Ok.Captoinx"), "Ok.Captoin");
}

// The check's index is the reader's: where the reader answers with another
// line than a second index would, the findings follow the reader.
TEST(TranslationReview, FindingsNameTheLinesTheReaderUses) {
    vsk::test::TempTree tree;
    tree.Write("F.DFM", Form({"object F: TForm", "  Caption = 'One'", "end"}));
    tree.Write("L.TST", Crlf({"[F]", "F.Caption", "F.Caption=Eins"}));
    DryRunSettings settings;
    settings.tempFolder = tree.Root();
    settings.codePage = CodePage::Windows1252;  // the file's name tells none
    TranslationReport r = DryRun(tree.Path("L.TST"), tree.Root(), settings);
    ASSERT_EQ(r.forms.size(), 1u);
    EXPECT_TRUE(r.forms[0].translated.empty()) << "the line without \"=\" answers first, with no text";
    ASSERT_EQ(r.forms[0].untranslated.size(), 1u);
    using K = FindingKind;
    EXPECT_EQ(Summary(r.forms[0].findings), (std::vector<Found>{{K::RepeatedKey, "F.Caption", 3}, {K::OddLine, "[F]", 2}}));
    EXPECT_NE(Find(r.forms[0].findings, K::RepeatedKey)->reason.find("a line without \"=\" that answers first"),
              std::string::npos);

    // "[]" after lines before the first section repeats their section.
    tree.Write("L.TST", Crlf({"F.Caption=Vorher", "[]", "F.Caption=Nachher", "[F]", "F.Caption=Eins"}));
    r = DryRun(tree.Path("L.TST"), tree.Root(), settings);
    std::vector<Found> all = Summary(r.findings);
    // Checks only that the finding is there, so other findings about these lines do not fail the
    // test. No form reads the empty name, hence the search in the report's own findings.
    EXPECT_NE(std::find(all.begin(), all.end(), Found{K::RepeatedSection, "[]", 2}), all.end());
    EXPECT_EQ(r.forms[0].translated, (std::vector<std::string>{"F.Caption"}));
}

TEST(TranslationReview, AKeySharedByDifferentTextsIsAFindingOrCannotBeGiven) {
    vsk::test::TempTree tree;
    // The caption is looked up under the same key by all three forms but has two different texts.
    // The hint, which only this form has, holds a line break that no entry can carry.
    tree.Write("A.DFM", Form({"object Form1: TForm", "  Caption = 'Orders'", "  Hint = 'one'#13#10'two'", "end"}));
    tree.Write("B.DFM", Form({"object Form1: TForm", "  Caption = 'Customers'", "end"}));
    tree.Write("C.DFM", Form({"object Form1: TForm", "  Caption = 'Orders'", "end"}));
    DryRunSettings settings;
    settings.tempFolder = tree.Root();
    settings.codePage = CodePage::Windows1252;  // the file's name tells none

    tree.Write("L.TST", Crlf({"[Form1]", "Form1.Caption=Rendel\xE9sek"}));
    TranslationReport r = DryRun(tree.Path("L.TST"), tree.Root(), settings);
    ASSERT_EQ(r.forms.size(), 3u);
    // Three places share the key, with "Orders" twice and "Customers" once, which makes two
    // different texts. One line of a language file can give them only one translation.
    const Finding* shared = Find(r.forms[0].findings, FindingKind::SharedKey);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->key, "Form1.Caption");
    EXPECT_EQ(shared->line, 2);
    EXPECT_NE(shared->reason.find("one translation for 3 places with 2 different texts in 3 form files"),
              std::string::npos) << shared->reason;
    EXPECT_NE(shared->reason.find(tree.Path("B.DFM") + " \"Customers\""), std::string::npos) << shared->reason;
    EXPECT_EQ(Find(r.forms[1].findings, FindingKind::SharedKey), nullptr) << "named once, with the first form";

    // Without an entry: not translated, and no language file can give it.
    tree.Write("L.TST", Crlf({"[Form1]"}));
    // The report is replaced here, so pointers from the earlier one, such as the shared finding
    // above, must not be used after this line.
    r = DryRun(tree.Path("L.TST"), tree.Root(), settings);
    // The two stand in the form's order, caption first and hint second, and each has a different
    // reason why no language file can give it.
    ASSERT_EQ(r.forms[0].untranslated.size(), 2u);
    EXPECT_EQ(r.forms[0].untranslated[0].cannotGive, "places with different texts share the key (3 places with 2 "
                                                      "different texts in 3 form files)");
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with these words. The rest of the reason is left open.
    EXPECT_EQ(r.forms[0].untranslated[1].cannotGive.rfind("a line cannot hold the text: ", 0), 0u)
        << r.forms[0].untranslated[1].cannotGive;
    std::string text = ReportAsText(r);
    // The four are the caption in each of the three forms and the hint of the first. None is left
    // for a translator to do, hence the 0 before them.
    EXPECT_NE(text.find("4 not translated (0 still to translate, 4 that no language file can give)"), std::string::npos)
        << text;
    EXPECT_NE(ReportAsJson(r).find("\"stillToTranslate\": 0, \"cannotBeGiven\": 4,"), std::string::npos);
}

// A run stops at the first character the code page cannot hold; the check
// names every one and still reports the forms.
TEST(TranslationReview, EveryCharacterTheCodePageCannotHold) {
    vsk::test::TempTree tree;
    tree.Write("F.DFM", Form({"object F: TForm", "  Caption = 'One'", "  Hint = 'Two'", "end"}));
    // UTF-8: "Ű" (U+0170) and "ő" (U+0151) have no place in Windows-1252, "ä" has.
    tree.Write("L.TST", Crlf({"[F]", "F.Caption=\xC5\xB0j \xC3\xA4", "F.Hint=K\xC5\x91 \xC5\x91"}));
    DryRunSettings settings;
    settings.tempFolder = tree.Root();
    settings.codePage = CodePage::Windows1252;  // the file's name tells none
    TranslationReport r = DryRun(tree.Path("L.TST"), tree.Root(), settings);
    EXPECT_EQ(r.languageFileReading, "UTF-8, converted to Windows-1252");
    EXPECT_NE(r.languageFileStop.find("line 2"), std::string::npos) << r.languageFileStop;
    ASSERT_EQ(r.forms.size(), 1u);
    std::vector<std::string> reasons;
    for (const Finding& f : r.forms[0].findings)
        if (f.kind == FindingKind::Unencodable) reasons.push_back(std::to_string(f.line) + " " + f.key + ": " + f.reason);
    EXPECT_EQ(reasons, (std::vector<std::string>{
                           "2 F.Caption: the character U+0170 \"\xC5\xB0\" has no place in Windows-1252; the run stops on it before any form",
                           "3 F.Hint: the character U+0151 \"\xC5\x91\" has no place in Windows-1252 (and 1 more on this line); "
                           "the run stops on it before any form"}))
        << "one finding per entry, not one per character";
    EXPECT_EQ(r.forms[0].translated.size(), 2u) << "the rest of the file is checked";
    // Unlike the findings about wording in the first test, a character that stops the run makes
    // the whole check fail.
    EXPECT_FALSE(r.AllWell());
    // The language file is read before any form, so a stop on it reaches none, even though the
    // check has looked at the form.
    EXPECT_EQ(r.FormsReached(), 0u);
    std::string text = ReportAsText(r);
    EXPECT_NE(text.find("not reached: the run stops before it"), std::string::npos) << text;
    EXPECT_NE(text.find("0 changed"), std::string::npos) << text;
    EXPECT_NE(text.find("the run would stop on the language file before any form"), std::string::npos) << text;
    EXPECT_NE(ReportAsJson(r).find("\"runCompletes\": false"), std::string::npos);
}

// Forms after the one the run stops at keep their old content: the summary
// counts them as visited by the check, not as changed.
TEST(TranslationReview, FormsAfterTheStopAreNotCountedAsChanged) {
    vsk::test::TempTree tree;
    tree.Write("A.DFM", Form({"object F: TForm", "  Caption = 'One'", "end"}));
    // Content that cannot be read as a form, placed second by name, so that one form lies before
    // the stop and one after it.
    tree.Write("B.DFM", "not a form");
    tree.Write("sub/C.DFM", Form({"object F: TForm", "  Caption = 'One'", "end"}));
    tree.Write("L.TST", Crlf({"[F]", "F.Caption=Eins"}));
    DryRunSettings settings;
    settings.tempFolder = tree.Root();
    settings.codePage = CodePage::Windows1252;  // the file's name tells none
    TranslationReport r = DryRun(tree.Path("L.TST"), tree.Root(), settings);
    ASSERT_EQ(r.forms.size(), 3u);
    // The form the run stops at counts as reached: A.DFM is done, B.DFM is where it ends, and the
    // one in "sub" is not reached.
    EXPECT_EQ(r.FormsReached(), 2u);
    EXPECT_TRUE(r.forms[2].changed) << "what the form would get";
    std::string text = ReportAsText(r);
    // Only A.DFM counts as changed. The third form has its own flag set, so the summary has to
    // take into account how far the run gets and cannot simply add up the flags.
    EXPECT_NE(text.find("3 form files visited, 1 changed"), std::string::npos) << text;
    EXPECT_NE(ReportAsJson(r).find("\"summary\": {\"forms\": 3, \"changed\": 1,"), std::string::npos);
}

// Names that hold NUL bytes do not pass for one another: the index is the
// reader's, which keeps section and key apart.
TEST(EntryIndex, SectionAndKeyStayApart) {
    using namespace std::string_literals;
    LanguageFile file = LanguageFile::Parse("[A\0B]\r\nC=one\r\n[A]\r\nB\0C=two\r\n"s);
    // The index keeps a pointer to the file, and the entries it finds belong to that file, so the
    // file has to outlive both.
    EntryIndex index(file);
    const LanguageFile::Entry* inA = index.Find("A", "B\0C"s);
    ASSERT_NE(inA, nullptr);
    EXPECT_EQ(inA->value, "two");
    EXPECT_EQ(inA->line, 4);
    const LanguageFile::Entry* inAB = index.Find("A\0B"s, "C");
    ASSERT_NE(inAB, nullptr);
    EXPECT_EQ(inAB->value, "one");
    // Neither section supplies a key for the other: "[A]" has only the key with the NUL in it, and
    // "C" lies in the other section.
    EXPECT_EQ(index.Find("A", "C"), nullptr);
    EXPECT_TRUE(index.HasSection("a"));
    // "B" occurs only as the part of a section name after the NUL, and that must not count as a
    // section.
    EXPECT_FALSE(index.HasSection("B"));
}

}  // namespace
}  // namespace vsk::engine
