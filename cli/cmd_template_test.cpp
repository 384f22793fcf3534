/*
 * Runs the template command in process over temporary trees of form files and checks the language
 * file it writes, then feeds that file to check and run to see that they agree with it. The first
 * tests cover wrong usage, the exact output and a form that cannot be read. A large tree then
 * proves that an unedited template changes no form. TwoVersions and HungarianVersions hold an old
 * and a new release of the same forms, to follow translations carried over with --from. Form
 * builds the binary forms from lines of text, and Snapshot compares whole trees before and after a
 * command.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "cli/cli.h"
#include "cli/form_tree.h"
#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "cli/in_process.h"
#include "language/language_file.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

using test::Snapshot;

TEST(TemplateCommand, UsageErrors) {
    // No folder, an empty folder name and two folders are all refused before any template is
    // written.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"template"}, {"template", ""}, {"template", "a", "b"}}) {
        Result r = Vsktrans(args);
        EXPECT_EQ(r.status, kUsage);
        EXPECT_NE(r.err.find("usage: vsktrans template [--from OLD_LANGUAGE_FILE] [--pseudo] [--code-page N] [--encoding NAME] "
                             "[--from-encoding NAME] [--memory FILE] FOLDER\n"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

TEST(TemplateCommand, WritesTheTemplateAndChangesNothing) {
    test::TempTree tree;
    // In the text of a form, #39 between the quoted parts is an apostrophe, so the caption is
    // "It's" and the template must show it that way.
    tree.Write("A.DFM", formfile::TextToFormFile("object A: TA\r\n  Caption = 'It'#39's'\r\nend\r\n"));
    // The blanks at both ends are part of the text. The template puts such a text in double
    // quotes, in the source line as well as in the value, while "It's" stands without them.
    tree.Write("sub/B.dfm", formfile::TextToFormFile("object B: TB\r\n  Hint = ' x '\r\nend\r\n"));
    auto before = Snapshot(tree.Root());
    Result r = Vsktrans({"template", tree.Root()});
    EXPECT_EQ(r.status, kSuccess) << r.err;
    EXPECT_EQ(r.err, "");
    // UTF-8 with a byte-order mark, each entry with its source.
    EXPECT_EQ(r.out,
              "\xEF\xBB\xBF; Language file template: every text that a translation run looks up in the form files\r\n"
              "; below " + tree.Root() + ", with the text the form holds now. Translate the values;\r\n"
              "; a key left out, or given the value #0, keeps the form's own text.\r\n"
              "; \";~ source:\" above an entry records the form's text it is made from: leave it as it is.\r\n"
              "; \";~ fuzzy\": to review (the run keeps the form's text until you delete the mark and its\r\n"
              "; \";~ previous:\" line); \";~ kept\": the form's text kept on purpose; a value still its\r\n"
              "; source is still to translate. The forms' texts are in the code page the next line records.\r\n"
              ";~ code page: 1252\r\n"
              "\r\n[A]\r\n; from A.DFM\r\n;~ source: It's\r\nA.Caption=It's\r\n\r\n[B]\r\n; from sub" +
                  platform::kPathSeparator + "B.dfm\r\n;~ source: \" x \"\r\nB.Hint=\" x \"\r\n");
    EXPECT_EQ(Snapshot(tree.Root()), before);
}

TEST(TemplateCommand, AFormThatWouldStopTheRunIsNamedAndFailsTheCommand) {
    test::TempTree tree;
    // An empty file is no valid form stream. The command still writes its output, with a comment
    // naming the form, but reports the error and fails, so that a script does not take the
    // template for complete.
    tree.Write("A.DFM", "");
    Result r = Vsktrans({"template", tree.Root()});
    EXPECT_EQ(r.status, kFailure);
    EXPECT_EQ(r.err, tree.Path("A.DFM") + ": Invalid stream format.\n");
    EXPECT_NE(r.out.find("; " + tree.Path("A.DFM") + ": the run stops on this form file"), std::string::npos);
}

// The template holds each text as the form holds it, so a run with it gives
// back every form byte for byte: real forms and generated ones.
TEST(TemplateCommand, ARunWithTheTreesOwnTemplateLeavesEveryFormAsItWas) {
    test::TempTree work;
    FormTreeSpec treeSpec;
    treeSpec.folder = work.Path("tree");
    // This path lies beside the tree and not in it, so a file written there would not show up in
    // the snapshots below.
    treeSpec.languageFile = work.Path("unused.ini");
    treeSpec.forms = 120;
    treeSpec.formsPerFolder = 10;
    treeSpec.seed = 7;
    std::string corpus = VSK_SHARED_DIR "/corpus/binary";
    // The real forms are an addition: without the corpus the generated ones still carry the whole
    // test, so it goes on instead of being skipped.
    if (fs::is_directory(corpus))
        treeSpec.corpusFolder = corpus;
    else
        std::cout << "no corpus at " << corpus << ": generated forms only\n";
    FormTreeStats stats = MakeFormTree(treeSpec);

    Result t = Vsktrans({"template", treeSpec.folder});
    ASSERT_EQ(t.status, kSuccess) << t.err;
    work.Write("TEMPLATE.INI", t.out);
    // Counts the entries by the character after each line break: ';' starts a comment, '[' a
    // section and '\r' an empty line. In "\r\n\r\n[A]\r\nA.Caption=x" the three breaks are
    // followed by '\r', '[' and 'A', which makes one key. The first line has no break before it
    // and is not counted; it is the heading comment. The bounds check covers the break that ends
    // the output.
    std::size_t keys = 0;
    for (std::size_t at = t.out.find("\r\n"); at != std::string::npos; at = t.out.find("\r\n", at + 2))
        keys += at + 2 < t.out.size() && t.out[at + 2] != ';' && t.out[at + 2] != '[' && t.out[at + 2] != '\r';
    // A lower bound and not an exact count, because the template leaves some texts out, such as
    // menu separators. Without it, a nearly empty template would also leave every form as it was
    // and pass the comparison below.
    EXPECT_GT(keys, static_cast<std::size_t>(stats.texts) / 2);

    auto before = Snapshot(treeSpec.folder);
    Result run = Vsktrans({"run", work.Path("TEMPLATE.INI"), treeSpec.folder});
    ASSERT_EQ(run.status, kSuccess) << run.err;
    auto after = Snapshot(treeSpec.folder);
    // The run must leave neither of these temporary files in the root of the tree.
    for (const char* temp : {"/$TEMP.$$$", "/$TEMP2.$$$"}) EXPECT_EQ(after.count(treeSpec.folder + temp), 0u);
    // Compared before the loop, because after[path] would add an empty entry for a path that is
    // gone. Equal sizes and equal contents for every old path together mean that no file was
    // added, lost or changed.
    ASSERT_EQ(after.size(), before.size());
    int checked = 0;
    for (const auto& [path, content] : before) {
        // A plain true or false comparison keeps the binary contents out of the failure message;
        // the path is enough to find the form.
        EXPECT_TRUE(after[path] == content) << path << " changed";
        ++checked;
    }
    // Guards against a loop that compared too little. Files in the tree besides the counted forms
    // may raise the number.
    EXPECT_GE(checked, stats.forms);

    // The template is what the run reads: a value changed in it is used.
    std::string changed = t.out;
    // Looks for the first caption after the first generated form's section, so the corpus plays no
    // part in the choice. If there is no such section, the inner search gives npos, the outer one
    // finds nothing from there, and the assertion below stops the test.
    std::size_t at = changed.find(".Caption=", changed.find("[GenForm"));
    ASSERT_NE(at, std::string::npos);
    // Inserting before the '\r' that ends the line appends to the value: "Text" becomes "Text
    // (changed)".
    changed.insert(changed.find('\r', at), " (changed)");
    work.Write("TEMPLATE.INI", changed);
    ASSERT_EQ(Vsktrans({"run", work.Path("TEMPLATE.INI"), treeSpec.folder}).status, kSuccess);
    // Each differing file adds one. Comparing with the first snapshot is valid because the loop
    // above has shown that the first run changed nothing, so the single difference comes from the
    // edited value.
    int differ = 0;
    for (const auto& [path, content] : Snapshot(treeSpec.folder)) differ += content != before[path];
    EXPECT_EQ(differ, 1);
}


// Builds a binary form file from the lines of its text form. Every line, the last included, gets
// the CR LF ending, so callers pass the lines without one.
std::string Form(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return formfile::TextToFormFile(text);
}

// Version 1 has the forms A, B and C; version 2 keeps A, changes B (a key
// gone, a key new) and D comes where C went. The old language file, made for
// version 1, carries values the reader takes otherwise than they stand.
struct TwoVersions {
    TwoVersions() {
        for (const char* version : {"v1/", "v2/"}) {
            // A is written alike in both versions, so whatever changes in its section of the new
            // template comes from the old language file and not from the form.
            tree.Write(std::string(version) + "A.DFM",
                       Form({"object A: TA", "  Caption = 'Alpha'", "  object Ok: TButton", "    Caption = '&OK'",
                             "  end", "  object N1: TMenuItem", "    Caption = '-'", "  end", "end"}));
        }
        tree.Write("v1/B.DFM", Form({"object B: TB", "  Caption = 'Beta'", "  object Old: TButton",
                                     "    Caption = 'Old'", "  end", "end"}));
        tree.Write("v2/B.DFM", Form({"object B: TB", "  Caption = 'Beta'", "  object Fresh: TButton",
                                     "    Caption = 'Fresh'", "    Hint = 'It'#39's new'", "  end", "end"}));
        tree.Write("v1/C.DFM", Form({"object C: TC", "  Caption = 'Gamma'", "end"}));
        tree.Write("v2/sub/D.DFM", Form({"object D: TD", "  Caption = 'Delta'", "end"}));
        // Each entry tests a reading rule: double quotes keep blanks and a tab at the ends,
        // "ok.caption" must match Ok.Caption despite its case, #0 keeps the form's text, and
        // single quotes around a value are dropped though one stands inside it. B.Caption occurs
        // twice, and the first one counts. The \xC4 is a single Windows-1252 byte.
        tree.Write("OLD.LNG", "[A]\r\nA.Caption=\" \xC4lpha \"\r\nok.caption=\"&Okay\t\"\r\nN1.Caption=#0\r\n"
                              "[B]\r\nB.Caption='Be'ta'\r\nOld.Caption=Alt\r\nB.Caption=second\r\n"
                              "[C]\r\nC.Caption=Gamma\r\n");
    }
    test::TempTree tree;
};

TEST(TemplateCommand, FromAnOldFileCarriesItsTranslationsAndMarksWhatIsNewAndGone) {
    TwoVersions v;
    // Its name tells no code page, and it holds letters beyond ASCII: named.
    Result r = Vsktrans({"template", "--code-page", "1252", "--from", v.tree.Path("OLD.LNG"), v.tree.Path("v2")});
    ASSERT_EQ(r.status, kSuccess) << r.err;
    // An old file without recorded sources: its entries are carried, and
    // the forms' texts now are recorded as their sources.
    EXPECT_EQ(r.out,
              "\xEF\xBB\xBF; Language file template: every text that a translation run looks up in the form files\r\n"
              "; below " + v.tree.Path("v2") + ", with the text the form holds now. Translate the values;\r\n"
              "; a key left out, or given the value #0, keeps the form's own text.\r\n"
              "; \";~ source:\" above an entry records the form's text it is made from: leave it as it is.\r\n"
              "; \";~ fuzzy\": to review (the run keeps the form's text until you delete the mark and its\r\n"
              "; \";~ previous:\" line); \";~ kept\": the form's text kept on purpose; a value still its\r\n"
              "; source is still to translate. The forms' texts are in the code page the next line records.\r\n"
              ";~ code page: 1252\r\n"
              "; The translations of " + v.tree.Path("OLD.LNG") + " are carried over; keys it lacks are marked\r\n"
              "; \"new\", and its entries that no form looks up any more are kept at the end as obsolete.\r\n"
              "\r\n[A]\r\n; from A.DFM\r\n;~ source: Alpha\r\nA.Caption=\" \xC3\x84lpha \"\r\n;~ source: &OK\r\n"
              "Ok.Caption=\"&Okay\t\"\r\n;~ source: -\r\nN1.Caption=#0\r\n"
              "\r\n[B]\r\n; from B.DFM\r\n;~ source: Beta\r\nB.Caption=Be'ta\r\n; new\r\n;~ source: Fresh\r\n"
              "Fresh.Caption=Fresh\r\n; new\r\n;~ source: It's new\r\nFresh.Hint=It's new\r\n"
              "\r\n[D]\r\n; from " + std::string("sub") + platform::kPathSeparator + "D.DFM\r\n"
              "; new: the old file has no section of this name\r\n;~ source: Delta\r\nD.Caption=Delta\r\n"
              "\r\n; Obsolete: entries of " + v.tree.Path("OLD.LNG") +
              " that no form looks up any more, kept until you delete them:\r\n"
              ";~ obsolete: [B]\r\n;~ obsolete: Old.Caption=Alt\r\n;~ obsolete: B.Caption=second\r\n"
              ";~ obsolete: [C]\r\n;~ obsolete: C.Caption=Gamma\r\n");

    // A run with the new template does on the forms both files know what a
    // run with the old file does; the new form is left as it was.
    v.tree.Write("NEW.LNG", r.out);
    // A run writes to the forms in place. Two copies let both runs start from the same bytes and
    // leave v2 untouched for the comparisons.
    fs::copy(v.tree.Path("v2"), v.tree.Path("byOld"), fs::copy_options::recursive);
    fs::copy(v.tree.Path("v2"), v.tree.Path("byNew"), fs::copy_options::recursive);
    ASSERT_EQ(Vsktrans({"run", "--code-page", "1252", v.tree.Path("OLD.LNG"), v.tree.Path("byOld")}).status, kSuccess);
    // No code page is given here, unlike for the old file: the new template records its own in the
    // "code page" line.
    ASSERT_EQ(Vsktrans({"run", v.tree.Path("NEW.LNG"), v.tree.Path("byNew")}).status, kSuccess);
    for (const char* form : {"A.DFM", "B.DFM"}) {
        std::string byOld = v.tree.Read(std::string("byOld/") + form);
        // Shows first that the old file really changes the form. Otherwise two runs that did
        // nothing would count as equal below.
        EXPECT_NE(byOld, v.tree.Read(std::string("v2/") + form)) << form << ": the old file translates it";
        EXPECT_TRUE(v.tree.Read(std::string("byNew/") + form) == byOld) << form;
    }
    // The new file does have a section for D, but its value is still the form's own text, so the
    // run must give back the same bytes.
    EXPECT_TRUE(v.tree.Read("byNew/sub/D.DFM") == v.tree.Read("v2/sub/D.DFM"));
}

TEST(TemplateCommand, FromNeedsAnExistingOldFile) {
    TwoVersions v;
    // The option without a value, the option taking the only argument so that no folder is left,
    // an empty file name, and the option given twice.
    for (std::vector<std::string> args : {std::vector<std::string>{"template", "--from"},
                                          {"template", "--from", v.tree.Path("OLD.LNG")},
                                          {"template", "--from", "", v.tree.Path("v2")},
                                          {"template", "--from", "a", "--from", "b", v.tree.Path("v2")}}) {
        Result r = Vsktrans(args);
        EXPECT_EQ(r.status, kUsage) << args.size();
        EXPECT_EQ(r.out, "");
    }
    // The arguments are well formed here, so a file that does not exist gives kFailure and its
    // name in the message, not the usage text.
    Result missing = Vsktrans({"template", "--from", v.tree.Path("NONE.LNG"), v.tree.Path("v2")});
    EXPECT_EQ(missing.status, kFailure);
    EXPECT_EQ(missing.out, "") << "nothing is written without the old file";
    EXPECT_NE(missing.err.find(v.tree.Path("NONE.LNG")), std::string::npos) << missing.err;
}

// Two versions of a Hungarian translation, as gettext's tools keep one: the
// template records what each entry was translated from, and the template of
// the next version uses it.
struct HungarianVersions {
    HungarianVersions() {
        tree.Write("v1/MAIN.DFM", Form({"object MainForm: TMainForm", "  Caption = 'Orders (with three data sources)'",
                                        "  object Label1: TLabel", "    Caption = 'Customer'", "  end",
                                        "  object Lbl2: TLabel", "    Caption = 'Name'", "  end",
                                        "  object Btn: TButton", "    Caption = '&Save'", "  end",
                                        "  object List: TListBox", "    Items.Strings = (", "      'Private'",
                                        "      'Business')", "  end", "end"}));
        // Each change sets up one case. The form's caption is reworded, Lbl2 goes from "Name" to a
        // text that Label1 already has, Btn2 is new with the text of Btn, and the first list item
        // is replaced. Label1, Btn and the second item stay as they were, to show plain carrying.
        tree.Write("v2/MAIN.DFM", Form({"object MainForm: TMainForm", "  Caption = 'Orders with m/d query'",
                                        "  object Label1: TLabel", "    Caption = 'Customer'", "  end",
                                        "  object Lbl2: TLabel", "    Caption = 'Customer'", "  end",
                                        "  object Btn: TButton", "    Caption = '&Save'", "  end",
                                        "  object Btn2: TButton", "    Caption = '&Save'", "  end",
                                        "  object List: TListBox", "    Items.Strings = (", "      'h'",
                                        "      'Business')", "  end", "end"}));
    }
    test::TempTree tree;
};

// Replaces the first occurrence only. If the text is not there, the test is marked as failed and
// the input comes back unchanged. EXPECT is used because ASSERT returns without a value, which a
// function returning a string does not allow.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(TemplateCommand, FromAFileWithSourcesOffersWhatWasNeverTranslatedAndMarksWhatChanged) {
    HungarianVersions v;
    Result first = Vsktrans({"template", v.tree.Path("v1")});
    ASSERT_EQ(first.status, kSuccess) << first.err;
    // The translator translates four of the six texts (UTF-8, as the
    // template is), leaving "Name" and "Private" as they are.
    std::string translated = first.out;
    // The search text includes the key, because the bare text also stands in the "source" line
    // above the entry. That line must stay as it is: the next template compares it with the new
    // form to see what changed.
    translated = Replace(translated, "MainForm.Caption=Orders (with three data sources)",
                         "MainForm.Caption=Rendel\xC3\xA9sek (h\xC3\xA1rom adatforr\xC3\xA1ssal)");
    translated = Replace(translated, "Label1.Caption=Customer", "Label1.Caption=\xC3\x9Cgyf\xC3\xA9l");
    translated = Replace(translated, "Btn.Caption=&Save", "Btn.Caption=&Ment\xC3\xA9s");
    translated = Replace(translated, "List.Item2=Business", "List.Item2=\xC3\x9Czleti");
    v.tree.Write("VSKLANG.HUN", translated);

    Result second = Vsktrans({"template", "--from", v.tree.Path("VSKLANG.HUN"), v.tree.Path("v2")});
    ASSERT_EQ(second.status, kSuccess) << second.err;
    v.tree.Write("new/VSKLANG.HUN", second.out);
    // The file is UTF-8, but the loaded values are compared in Windows-1250: what is written as
    // \xC3\xA9 is read as the one byte \xE9.
    const engine::LanguageFile t = engine::LanguageFile::Load(v.tree.Path("new/VSKLANG.HUN"));
    struct Expected {
        const char* key;
        std::string value, source;  // in Windows-1250
        bool fuzzy;
        std::optional<std::string> previous;
        const char* why;
    } expected[] = {
        {"MainForm.Caption", "Rendel\xE9sek (h\xE1rom adatforr\xE1ssal)", "Orders with m/d query", true,
         "Orders (with three data sources)", "translated, its text reworded: carried to review, the old text kept"},
        {"Label1.Caption", "\xDCgyf\xE9l", "Customer", false, std::nullopt, "translated, the same text: carried"},
        {"Lbl2.Caption", "\xDCgyf\xE9l", "Customer", true, std::nullopt,
         "never translated, its text changed: the translation of its new text elsewhere, to review"},
        {"Btn.Caption", "&Ment\xE9s", "&Save", false, std::nullopt, "carried"},
        {"Btn2.Caption", "&Ment\xE9s", "&Save", true, std::nullopt, "new: the translation of its text, to review"},
        {"List.Item1", "h", "h", false, std::nullopt, "never translated: the new text, not the old one"},
        {"List.Item2", "\xDCzleti", "Business", false, std::nullopt, "carried"},
    };
    for (const Expected& e : expected) {
        const engine::LanguageFile::Entry* entry = t.FindEntry("MainForm", e.key);
        // Stops here if the key is missing, since the entry is dereferenced next. The same holds
        // for the marks below.
        ASSERT_NE(entry, nullptr) << e.key;
        EXPECT_EQ(entry->value, e.value) << e.key << ": " << e.why;
        EXPECT_EQ(t.RecordedSource(*entry), e.source) << e.key << ": " << e.why;
        const engine::EntryMarks* marks = t.Marks(*entry);
        ASSERT_NE(marks, nullptr) << e.key;
        EXPECT_EQ(marks->fuzzy, e.fuzzy) << e.key << ": " << e.why;
        // Only the reworded caption has a previous text. Lbl2 and Btn2 are fuzzy without one,
        // because their translations come from another entry and not from an older text of their
        // own.
        EXPECT_EQ(marks->previous, e.previous) << e.key << ": " << e.why;
    }
    EXPECT_NE(second.out.find(";~ fuzzy: the form's text changed: check the translation, then delete this line and the "
                              "next\r\n;~ previous: Orders (with three data sources)\r\n;~ source: Orders with m/d "
                              "query\r\nMainForm.Caption="),
              std::string::npos)
        << second.out;
    // A translation found by its text names the entry it came from, and the translator has one
    // line to delete. The reworded caption above has two, the mark and the previous text.
    EXPECT_NE(second.out.find(";~ fuzzy: carried by its text from [MainForm] Btn.Caption: check it, then delete this "
                              "line\r\n;~ source: &Save\r\nBtn2.Caption=&Ment\xC3\xA9s\r\n"),
              std::string::npos)
        << second.out;

    // The check names the entry whose text changed, and holds back the three
    // translations to review, until the translator has looked at them.
    Result check = Vsktrans({"check", "--json", v.tree.Path("new/VSKLANG.HUN"), v.tree.Path("v2")});
    EXPECT_EQ(check.status, kSuccess) << check.err;
    // Only MainForm.Caption counts as changed. Lbl2 and Btn2 are held back too, but their recorded
    // source is already the text the form has now.
    std::size_t changed = 0;
    for (std::size_t at = check.out.find("\"sourceChanged\""); at != std::string::npos;
         at = check.out.find("\"sourceChanged\"", at + 1))
        ++changed;
    EXPECT_EQ(changed, 1u) << check.out;
    EXPECT_NE(check.out.find("\"kind\": \"sourceChanged\", \"key\": \"MainForm.Caption\""), std::string::npos)
        << check.out;
    // The report uses "heldBack" twice: here as a list of entries with their lines, and below as a
    // number. The three are MainForm.Caption, Lbl2.Caption and Btn2.Caption.
    EXPECT_NE(check.out.find("\"heldBack\": [{\"key\": \"MainForm.Caption\", \"line\": "), std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("\"heldBack\": 3,"), std::string::npos) << check.out;
    // Accepted: the mark and the previous text deleted.
    v.tree.Write("new/VSKLANG.HUN",
                 Replace(second.out,
                         ";~ fuzzy: the form's text changed: check the translation, then delete this line and the "
                         "next\r\n;~ previous: Orders (with three data sources)\r\n",
                         ""));
    Result reviewed = Vsktrans({"check", "--json", v.tree.Path("new/VSKLANG.HUN"), v.tree.Path("v2")});
    EXPECT_EQ(reviewed.out.find("sourceChanged"), std::string::npos) << reviewed.out;
    // Three less the accepted MainForm.Caption. With its previous text deleted, the entry is no
    // longer reported as changed either.
    EXPECT_NE(reviewed.out.find("\"heldBack\": 2,"), std::string::npos) << reviewed.out;

    // A run gives the accepted translation and holds back the two carried
    // by their text: those windows keep the form's own texts.
    Result run = Vsktrans({"run", v.tree.Path("new/VSKLANG.HUN"), v.tree.Path("v2")});
    ASSERT_EQ(run.status, kSuccess) << run.err;
    EXPECT_NE(run.out.find("Held back for review: 2 translations"), std::string::npos) << run.out;
    ASSERT_EQ(Vsktrans({"totext", v.tree.Path("v2/MAIN.DFM"), v.tree.Path("main.txt")}).status, kSuccess);
    const std::string text = v.tree.Read("main.txt");
    // The search stops before the first accented letter, so it does not depend on how the text
    // form writes such letters.
    EXPECT_NE(text.find("Caption = 'Rendel"), std::string::npos) << text;
    EXPECT_NE(text.find("object Lbl2: TLabel\r\n    Caption = 'Customer'"), std::string::npos) << text;
    EXPECT_NE(text.find("object Btn2: TButton\r\n    Caption = '&Save'"), std::string::npos) << text;
}

// A dash is a separator line only where a menu item has it: a speed button
// captioned "-" shows the dash, and the template offers it, check counts it
// to translate and the run gives it, alike.
TEST(TemplateCommand, ADashIsAMenuSeparatorOnlyInAMenu) {
    test::TempTree tree;
    // The same caption "-" on a menu item inside a menu and on a speed button, so the two results
    // can differ only by where the dash stands.
    tree.Write("F.DFM", Form({"object F: TForm", "  object MainMenu1: TMainMenu", "    object N1: TMenuItem",
                              "      Caption = '-'", "    end", "  end", "  object SB: TSpeedButton",
                              "    Caption = '-'", "  end", "end"}));
    Result t = Vsktrans({"template", tree.Root()});
    ASSERT_EQ(t.status, kSuccess) << t.err;
    EXPECT_NE(t.out.find(";~ source: -\r\nSB.Caption=-\r\n"), std::string::npos) << t.out;
    EXPECT_EQ(t.out.find("N1.Caption"), std::string::npos) << t.out;

    // The section exists but has no entries, so both captions are reported as absent and differ
    // only in "cannotGive".
    tree.Write("VSKLANG.DK", "[F]\r\n");
    Result none = Vsktrans({"check", "--json", tree.Path("VSKLANG.DK"), tree.Root()});
    EXPECT_NE(none.out.find("{\"key\": \"N1.Caption\", \"reason\": \"absent\", \"cannotGive\": \"a menu separator, "
                            "which has no text to translate\"}"),
              std::string::npos)
        << none.out;
    EXPECT_NE(none.out.find("{\"key\": \"SB.Caption\", \"reason\": \"absent\", \"cannotGive\": null}"), std::string::npos)
        << none.out;
    // SB.Caption is the one still to translate. N1.Caption is counted apart, so a separator does
    // not keep a finished translation from looking complete.
    EXPECT_NE(none.out.find("\"stillToTranslate\": 1, \"cannotBeGiven\": 1,"), std::string::npos) << none.out;

    // "Minus" instead of a dash makes the replacement visible in the form after the run.
    tree.Write("VSKLANG.DK", "[F]\r\nSB.Caption=Minus\r\n");
    Result check = Vsktrans({"check", "--json", tree.Path("VSKLANG.DK"), tree.Root()});
    EXPECT_NE(check.out.find("\"translated\": [\"SB.Caption\"]"), std::string::npos) << check.out;
    ASSERT_EQ(Vsktrans({"run", tree.Path("VSKLANG.DK"), tree.Root()}).status, kSuccess);
    const std::string text = formfile::FormFileToText(tree.Read("F.DFM"));
    EXPECT_NE(text.find("object SB: TSpeedButton\r\n    Caption = 'Minus'"), std::string::npos) << text;
    // The separator keeps its dash although the run rewrote the button in the same form.
    EXPECT_NE(text.find("object N1: TMenuItem\r\n      Caption = '-'"), std::string::npos) << text;
}

}  // namespace
}  // namespace vsk::cli
