/*
 * Runs whole dry runs over small form and language files written to a temporary tree, and compares
 * the findings in the report with expected kinds, keys and line numbers. Findings about one form's
 * texts and section are expected with that form, those about a section no form reads with the
 * report as a whole. The edit distance and the form outline, on which misspellings and accelerator
 * clashes rest, are also tested directly at the end.
 */
#include "engine/translation_review.h"

#include <gtest/gtest.h>

#include <tuple>

#include "engine/dry_run.h"
#include "engine/form_outline.h"
#include "engine/test_support.h"
#include "formfile/text_to_form_file.h"
#include "platform/test_tree.h"

namespace vsk::engine {
namespace {

using test::Crlf;

// Lets the tests describe a form as readable lines; they are joined with CRLF and converted to the
// contents of a form file.
std::string Form(const std::vector<std::string>& lines) { return formfile::TextToFormFile(Crlf(lines)); }

// A window with a menu bar and a submenu, a button, a label and a memo, a
// second form, and a language file that holds one case of every finding.
struct Fixture {
    // The language file lies beside "inst", not in it, and the forms are looked for under "inst"
    // only. The trailing numbers in the language file are the lines the tests expect, so a line
    // inserted there shifts all the expectations after it.
    Fixture() {
        // Each component serves one case: the '-' item and the button's caption stay untranslated,
        // the hint carries both placeholders and an "&" that is no accelerator, the label begins
        // with a blank, and the memo's first item contains a line break.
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
        // "[Broken" opens no section, so the line after it still belongs to [MainForm]. "\xDC"
        // "ber" is written in two pieces because a hex escape takes in all hex digits that follow,
        // and "b" and "e" are such digits.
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
    TranslationReport Check() {
        DryRunSettings settings;
        settings.tempFolder = tree.Root();
        return DryRun(tree.Path("VSKLANG.TST"), tree.Path("inst"), settings);
    }
    vsk::test::TempTree tree;
};

using Found = std::tuple<FindingKind, std::string, int>;  // kind, key (or section), line

// Sorted, so that a comparison does not depend on the order in which findings are made. A finding
// without a key is shown by its section in brackets, which tells it apart from one about a key.
std::vector<Found> Summary(const std::vector<Finding>& findings) {
    std::vector<Found> out;
    for (const Finding& f : findings) out.emplace_back(f.kind, f.key.empty() ? "[" + f.section + "]" : f.key, f.line);
    std::sort(out.begin(), out.end());
    return out;
}

// Gives the first finding of the kind, or null. The tests dereference the result at once, so ask
// only for kinds the fixture is built to produce.
const Finding* Find(const std::vector<Finding>& findings, FindingKind kind) {
    for (const Finding& f : findings)
        if (f.kind == kind) return &f;
    return nullptr;
}

TEST(TranslationReview, OneCaseOfEveryFindingWithItsKeyAndLine) {
    Fixture fixture;
    TranslationReport r = fixture.Check();
    // An assertion that stops the test, because the forms are accessed by index below.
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
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Summary(main.findings), expected);
    // The second form's section is missing under its right name, so there are no lines to report
    // with it; the misspelt header shows up in the report's own list instead.
    EXPECT_TRUE(r.forms[1].findings.empty());
    EXPECT_EQ(Summary(r.findings), (std::vector<Found>{{K::MisspeltSection, "[AboutBx]", 16}}));

    // The reasons name what the translator needs to act on.
    EXPECT_NE(Find(main.findings, K::MisspeltKey)->reason.find("probably SaveButton.Caption"), std::string::npos);
    EXPECT_NE(Find(r.findings, K::MisspeltSection)->reason.find("probably [AboutBox]"), std::string::npos);
    EXPECT_NE(Find(main.findings, K::RepeatedKey)->reason.find("repeats the key of line 2; the first one answers"),
              std::string::npos);
    // Also checks the singular: the repeated section holds a single entry.
    EXPECT_NE(Find(main.findings, K::RepeatedSection)->reason.find("the section of line 1; the first one is read, never this one (1 entry)"),
              std::string::npos);
    // The captions are listed in the order in which the form's texts were looked up, so the menu
    // named first in the form comes first.
    const std::string& conflict = Find(main.findings, K::AcceleratorConflict)->reason;
    EXPECT_NE(conflict.find("&D marks FileMenu.Caption \"&Datei\" and PrintMenu.Caption \"&Drucken\""),
              std::string::npos)
        << conflict;
    EXPECT_NE(conflict.find("in MainMenu1"), std::string::npos) << conflict;
    std::vector<std::string> odd;
    for (const Finding& f : main.findings)
        if (f.kind == K::OddLine) odd.push_back(f.reason);
    // The two reasons are accessed by position below, in the order of their lines: 14, then 15.
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_NE(odd[0].find("section line without its closing \"]\""), std::string::npos) << odd[0];
    EXPECT_NE(odd[1].find("without a key"), std::string::npos) << odd[1];

    // Counts: what changes, what stays the form's own, what is missing.
    EXPECT_EQ(main.translated.size(), 9u);
    EXPECT_EQ(main.sameAsForm, (std::vector<std::string>{"Memo.Item2"}));
    EXPECT_EQ(main.untranslated.size(), 2u);  // N1 and SaveButton's caption
    EXPECT_TRUE(r.AllWell()) << "findings do not fail a check";
}

// All cases share one form and differ only in the entries, so each expected count can be traced to
// the captions below.
TEST(TranslationReview, AcceleratorsClashOnlyAmongCaptionsOfOneParentAndOnlyThroughATranslation) {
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
    // Each case gets a tree of its own, so no file of one case is seen by the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vsk::test::TempTree tree;
        // A and C both use O from the start, B uses T. "&Otto" brings a changed caption into the
        // group of A and C, which makes one clash of three captions. D sits in the panel P, so its
        // accelerator is compared with none of the form's own buttons.
        tree.Write("F.DFM", Form({"object F: TForm", "  object A: TButton", "    Caption = '&One'", "  end",
                                  "  object B: TButton", "    Caption = '&Two'", "  end", "  object C: TButton",
                                  "    Caption = '&Other'", "  end", "  object P: TPanel", "    object D: TButton",
                                  "      Caption = '&Four'", "    end", "  end", "  object Actions: TActionList",
                                  "    object Act1: TAction", "      Caption = '&Copy'", "    end",
                                  "    object Act2: TAction", "      Caption = '&Paste'", "    end", "  end", "end"}));
        // The header is added here for all cases; a case without entries leaves a section with
        // nothing in it.
        std::vector<std::string> lines = {"[F]"};
        lines.insert(lines.end(), c.entries.begin(), c.entries.end());
        tree.Write("L.TST", Crlf(lines));
        DryRunSettings settings;
        settings.tempFolder = tree.Root();
        TranslationReport r = DryRun(tree.Path("L.TST"), tree.Root(), settings);
        ASSERT_EQ(r.forms.size(), 1u);
        int conflicts = 0;
        // The comparison yields 0 or 1, so the sum is the number of clashes.
        for (const Finding& f : r.forms[0].findings) conflicts += f.kind == FindingKind::AcceleratorConflict;
        EXPECT_EQ(conflicts, c.conflicts);
    }
}

// About 30 forms of a product may share "[Form1]": a line of that section is
// named once, with the first form that reads it, not with each of them.
TEST(TranslationReview, ALineOfASharedSectionIsNamedWithTheFirstFormThatReadsIt) {
    // Three form files with the same root name all look up the same section, one of them from a
    // subfolder.
    vsk::test::TempTree tree;
    for (const char* name : {"A.DFM", "B.DFM", "sub/C.DFM"})
        tree.Write(name, Form({"object Form1: TForm1", "  Caption = 'One'", "end"}));
    tree.Write("L.TST", Crlf({"[Form1]", "Form1.Caption=Eins", "Form1.Caption=Zwei", "Form1.Captoin=Drei"}));
    DryRunSettings settings;
    settings.tempFolder = tree.Root();
    TranslationReport r = DryRun(tree.Path("L.TST"), tree.Root(), settings);
    ASSERT_EQ(r.forms.size(), 3u);
    EXPECT_EQ(Summary(r.forms[0].findings),
              (std::vector<Found>{{FindingKind::RepeatedKey, "Form1.Caption", 3}}));
    EXPECT_TRUE(r.forms[1].findings.empty());
    EXPECT_TRUE(r.forms[2].findings.empty());
    EXPECT_TRUE(r.findings.empty()) << "Form1.Captoin has no key to mean: every form finds Form1.Caption";
}

TEST(NameDistance, CountsEditsAndStopsAtTheLimit) {
    EXPECT_EQ(NameDistance("SaveButon.Caption", "SaveButton.Caption", 3), 1u);
    EXPECT_EQ(NameDistance("savebutton.caption", "SaveButton.Caption", 3), 0u);
    // The lengths differ by 3, so this pair is turned down on its size alone.
    EXPECT_EQ(NameDistance("Ok.Hint", "Ok.Caption", 2), 3u) << "above the limit: limit + 1";
    // A distance equal to the limit still counts as within it.
    EXPECT_EQ(NameDistance("AboutBx", "AboutBox", 1), 1u);
    // An empty name takes one insertion for each byte of the other, and 3 is below the limit of 5.
    EXPECT_EQ(NameDistance("", "abc", 5), 3u);
}

TEST(FormOutline, TheParentOfEachNamedComponent) {
    // Holds the shapes that are hard to follow by counting "end" lines: an object with a class but
    // no name, a collection whose items close with "end" and "end>", and an "inherited" object
    // after them. If an item's end closed an object, Ok would get the wrong parent.
    FormOutline o = ReadFormOutline(Crlf({"object F: TForm", "  object Menu: TMainMenu", "    object Item: TMenuItem",
                                          "      object Sub: TMenuItem", "      end", "    end", "  end",
                                          "  object TPanel", "    object InPanel: TButton", "    end", "  end",
                                          "  object List: TListView", "    Columns = <", "      item",
                                          "        Caption = 'x'", "      end", "      item", "      end>",
                                          "  end", "  inherited Ok: TButton", "  end", "end"}));
    // The form itself has an empty parent, while an unknown name below gives null. The search for
    // accelerator clashes leaves out captions of both sorts.
    EXPECT_EQ(*o.ParentOf("F"), "");
    EXPECT_EQ(*o.ParentOf("item"), "Menu") << "any letter case";
    EXPECT_EQ(*o.ParentOf("Sub"), "Item");
    EXPECT_EQ(*o.ParentOf("InPanel"), "F") << "an unnamed object's children are looked up under the enclosing name";
    EXPECT_EQ(*o.ParentOf("Ok"), "F") << "collection items' end lines close no object";
    EXPECT_EQ(*o.ClassOf("Sub"), "TMenuItem");
    EXPECT_EQ(*o.ClassOf("ok"), "TButton");
    EXPECT_EQ(o.ParentOf("Nobody"), nullptr);
}

}  // namespace
}  // namespace vsk::engine
