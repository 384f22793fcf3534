/*
 * Runs the check command through Vsktrans on small temporary trees of form files and a language
 * file, and compares exit status, standard output and standard error with the expected text. The
 * fixture's tests start from one tree that holds a good form and one the run stops on; the
 * findings tests write their own trees. Line numbers and counts in the expected reports follow
 * from the exact content of those files, so a change to a tree means recounting them. Snapshots
 * taken before and after the command show that the check leaves the tree as it was.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "cli/cli.h"
#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "cli/in_process.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

// What the check says the text-form "form" of the small tree looks like.
#define kBrokenLooks \
    " Not a binary form file: it begins with \"object Broken: TForm#13#10en...\" (a form's text form). vsktrans " \
    "tobinary makes a binary form file of it."
// The same words with their quotes escaped as they stand inside a JSON string, so the two texts
// must be changed together. Both are macros because string literals side by side join at compile
// time, which lets them sit in the middle of an expected report.
#define kBrokenLooksJson \
    " Not a binary form file: it begins with \\\"object Broken: TForm#13#10en...\\\" (a form's text form). vsktrans " \
    "tobinary makes a binary form file of it."

namespace fs = std::filesystem;

// The search goes on behind the inserted text, so a replacement that itself contains `from` is not
// replaced again. `from` must not be empty: an empty string is found at every position, and the
// loop would not end.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Every entry of the tree: content and permission bits of files, folders.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    // Sorted by full path, so two snapshots compare equal whatever order the folders are listed
    // in, and an added, removed or renamed entry shows as a difference. Modification times are not
    // kept: a file rewritten with the same bytes and mode goes unnoticed.
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // Where lstat is used, a link is described itself and not its target, so a file replaced
        // by a link to the same content still changes the recorded mode.
        struct stat st{};
#ifdef _WIN32
        ::stat(e.path().string().c_str(), &st);  // no links to tell apart there
#else
        ::lstat(e.path().c_str(), &st);
#endif
        // The mode number holds the type of the entry besides its permission bits, so an empty
        // file and a folder differ although nothing follows the colon for either.
        entries[e.path().string()] = std::to_string(st.st_mode) + ":" +
                                     (e.is_regular_file() ? platform::ReadWholeFile(e.path().string()) : "");
    }
    return entries;
}

// One form in the folder and one in a subfolder, so that the order of the
// report is the run's whatever the file system's listing order.
class CheckCommand : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a form that one test removes or makes
    // read-only is back for the next.
    void SetUp() override {
        // Three texts to look up: MainForm.Caption, Ok.Caption and Ok.Hint. The language file
        // below translates the first, has #0 for the second and lacks the third, which gives the
        // reports their 3 looked up, 1 translated and 2 not translated.
        tree.Write("inst/MAIN.DFM", formfile::TextToFormFile("object MainForm: TMainForm\r\n  Caption = 'Main'\r\n"
                                                             "  object Ok: TButton\r\n    Caption = 'OK'\r\n"
                                                             "    Hint = 'Confirm'\r\n  end\r\nend\r\n"));
        tree.Write("inst/sub/\xE6.dfm", "object Broken: TForm\r\nend\r\n");
        tree.Write("VSKLANG.TST",
                   "[MainForm]\r\nMainForm.Caption=Hoved \"vindue\"\r\nOk.Caption=#0\r\nOld.Caption=x\r\n"
                   "[Gone]\r\nA.Caption=a\r\n");
    }
    // Root() ends with the separator, as the "%T" arguments further down also rely on, so the
    // slash has to be part of the replacement.
    std::string Tidy(const std::string& s) const { return Replace(s, tree.Root(), "<T>/"); }

    test::TempTree tree;
};

TEST_F(CheckCommand, UsageErrors) {
    // In turn: no operand, one, an empty folder name, three, one left after an option is taken
    // out, and an unknown option beside two good operands. The first case spells out its type
    // because the braced list takes its element type from it; the bare braces after it could not
    // supply one.
    for (std::vector<std::string> args : {std::vector<std::string>{"check"}, {"check", "L"}, {"check", "L", ""},
                                          {"check", "L", "F", "G"}, {"check", "--json", "L"}, {"check", "--xml", "L", "F"}}) {
        Result r = Vsktrans(args);
        EXPECT_EQ(r.status, kUsage) << args.size();
        // The usage goes to standard error and standard output stays empty, so a script that reads
        // the report never gets usage text in its place.
        EXPECT_NE(r.err.find("usage: vsktrans check [--json] [--fail-on KIND[,KIND...]] [--language NAME] [--words FILE] [--memory FILE] "
         "[--code-page N] [--encoding NAME] [--use-changed] LANGUAGE_FILE FOLDER\n"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CheckCommand, TextReportOfASmallTree) {
    VSK_SKIP_ON_WINDOWS("the expected report spells paths with \"/\" and names in UTF-8 through std::string paths; not yet ported");
    // Taken after SetUp has written the tree and before the command, so that the comparison at the
    // end covers only what the check did.
    auto before = Snapshot(tree.Root());
    Result r = Vsktrans({"check", tree.Path("VSKLANG.TST"), tree.Path("inst")});
    EXPECT_EQ(r.status, kFailure) << "a form would stop the run";
    // The form's stop is told in the report, not here. CmdCheck also writes here when text widths
    // could not be measured, so this line holds only on a machine where the measurement works.
    EXPECT_EQ(r.err, "");
    // How the counts hang together: the 2 texts not translated are Ok.Caption, kept on purpose by
    // its #0, and Ok.Hint, still to translate. MainForm has 1 obsolete entry, Old.Caption; the
    // total over all forms is 2, because A.Caption in the unmatched section [Gone] is added.
    EXPECT_EQ(Tidy(r.out),
              "Language file: <T>/VSKLANG.TST\n"
              "  read as: Windows-1252 bytes\n"
              "Form file: <T>/inst/MAIN.DFM\n"
              "  section: MainForm\n"
              "  looked up: 3\n"
              "  translated: 1\n"
              "  same as the form: 0\n"
              "  not translated: 2\n"
              "    Ok.Caption (#0)\n"
              "    Ok.Hint (no entry)\n"
              "  entries: 1 translated (1 word), 0 to review, 1 still to translate (1 word), 1 kept on purpose (1 word), "
              "1 obsolete (0 words)\n"
              "Form file: <T>/inst/sub/\\xe6.dfm\n"
              "  section: (none)\n"
              "  looked up: 0\n"
              "  translated: 0\n"
              "  same as the form: 0\n"
              "  not translated: 0\n"
              "  the run stops here: Invalid stream format." kBrokenLooks "\n"
              "Entries no form looks up:\n"
              "  [MainForm]\n"
              "    Old.Caption (line 4)\n"
              "Sections that match no form:\n"
              "  [Gone] (line 5, 1 entry)\n"
              "Entries of all forms, each key once: 1 translated (1 word), 0 to review, 1 still to translate (1 word), "
              "1 kept on purpose (1 word), 2 obsolete (0 words)\n"
              "Summary: 2 form files visited, 1 changed, 3 texts looked up, 1 translated, 0 same as the form, 2 not translated, 1 entry "
              "unused, 1 section matching no form, 0 findings; the run would stop at <T>/inst/sub/\\xe6.dfm: Invalid stream format." kBrokenLooks "\n");
    EXPECT_EQ(Snapshot(tree.Root()), before) << "nothing changed, nothing created";
}

TEST_F(CheckCommand, JsonReportOfASmallTree) {
    VSK_SKIP_ON_WINDOWS("the expected report spells paths with \"/\" and names in UTF-8 through std::string paths; not yet ported");
    auto before = Snapshot(tree.Root());
    Result r = Vsktrans({"check", "--json", tree.Path("VSKLANG.TST"), tree.Path("inst")});
    EXPECT_EQ(r.status, kFailure);
    // Compared whole, so a renamed, added or reordered member fails here. In the summary,
    // "stillToTranslate" is 2 and covers both untranslated texts, while the "states" next to it
    // split them into 1 still to translate and 1 kept.
    EXPECT_EQ(Tidy(r.out),
              "{\n"
              "  \"languageFile\": \"<T>/VSKLANG.TST\",\n"
              "  \"folder\": \"<T>/inst\",\n"
              "  \"languageFileFound\": true,\n"
              "  \"languageFileReading\": \"Windows-1252 bytes\",\n"
              "  \"languageFileStop\": null,\n"
              "  \"forms\": [\n"
              "    {\"path\": \"<T>/inst/MAIN.DFM\", \"section\": \"MainForm\", \"translated\": [\"MainForm.Caption\"], "
              "\"untranslated\": [{\"key\": \"Ok.Caption\", \"reason\": \"#0\", \"cannotGive\": null}, {\"key\": \"Ok.Hint\", "
              "\"reason\": \"absent\", \"cannotGive\": null}], \"stop\": null, \"roundTripError\": null, \"sameAsForm\": [], "
              "\"findings\": [], \"changed\": true, \"reached\": true, \"heldBack\": [], \"states\": "
              "{\"translated\": {\"entries\": 1, \"words\": 1}, \"toReview\": {\"entries\": 0, \"words\": 0}, \"toReviewChanged\": {\"entries\": 0, \"words\": 0}, \"toReviewCarriedByText\": {\"entries\": 0, \"words\": 0}, \"stillToTranslate\": {\"entries\": 1, \"words\": 1}, \"kept\": {\"entries\": 1, \"words\": 1}, \"obsolete\": {\"entries\": 1, \"words\": 0}}},\n"
              "    {\"path\": \"<T>/inst/sub/\\udce6.dfm\", \"section\": null, \"translated\": [], \"untranslated\": [], "
              "\"stop\": \"Invalid stream format." kBrokenLooksJson "\", \"roundTripError\": null, \"sameAsForm\": [], \"findings\": [], "
              "\"changed\": false, \"reached\": true, \"heldBack\": [], \"states\": {\"translated\": {\"entries\": 0, \"words\": 0}, \"toReview\": {\"entries\": 0, \"words\": 0}, \"toReviewChanged\": {\"entries\": 0, \"words\": 0}, \"toReviewCarriedByText\": {\"entries\": 0, \"words\": 0}, \"stillToTranslate\": {\"entries\": 0, \"words\": 0}, \"kept\": {\"entries\": 0, \"words\": 0}, \"obsolete\": {\"entries\": 0, \"words\": 0}}}\n"
              "  ],\n"
              "  \"unlistedFolders\": [],\n"
              "  \"unusedEntries\": [\n"
              "    {\"section\": \"MainForm\", \"key\": \"Old.Caption\", \"line\": 4}\n"
              "  ],\n"
              "  \"unmatchedSections\": [\n"
              "    {\"section\": \"Gone\", \"line\": 5, \"entries\": 1}\n"
              "  ],\n"
              "  \"findings\": [],\n"
              "  \"summary\": {\"forms\": 2, \"changed\": 1, \"translated\": 1, \"untranslated\": 2, \"unusedEntries\": 1, "
              "\"unmatchedSections\": 1, \"roundTripErrors\": 0, \"unlistedFolders\": 0, \"runCompletes\": false, \"runStopsAt\": "
              "\"<T>/inst/sub/\\udce6.dfm\", \"lookedUp\": 3, \"sameAsForm\": 0, \"findings\": 0, \"stillToTranslate\": 2, "
              "\"cannotBeGiven\": 0, \"heldBack\": 0, \"states\": "
              "{\"translated\": {\"entries\": 1, \"words\": 1}, \"toReview\": {\"entries\": 0, \"words\": 0}, \"toReviewChanged\": {\"entries\": 0, \"words\": 0}, \"toReviewCarriedByText\": {\"entries\": 0, \"words\": 0}, \"stillToTranslate\": {\"entries\": 1, \"words\": 1}, \"kept\": {\"entries\": 1, \"words\": 1}, \"obsolete\": {\"entries\": 2, \"words\": 0}}}\n"
              "}\n");
    EXPECT_EQ(Snapshot(tree.Root()), before);
}

// Untranslated texts and unused entries do not fail the check: the good form succeeds although
// Ok.Hint has no entry and [Gone] matches nothing. What fails here is a form that stops the run, a
// folder without form files, or a missing language file.
TEST_F(CheckCommand, ExitStatusTellsWhetherTheRunWouldComplete) {
    struct Case {
        const char* what;
        std::vector<std::string> args;  // %T the tree
        int status;
        std::string err;
    } cases[] = {
        {"a form would stop the run", {"check", "%TVSKLANG.TST", "%Tinst"}, kFailure, ""},
        {"only the good form", {"check", "%TVSKLANG.TST", "%Tgood"}, kSuccess, ""},
        {"an empty folder", {"check", "%TVSKLANG.TST", "%Tnone"}, kFailure,
         "vsktrans check: no form file (*.DFM) below %Tnone\n"},
        {"language file missing", {"check", "%TNONE.TST", "%Tgood"}, kFailure, "%TNONE.TST: Language file not found!\n"},
        {"a folder in its place", {"check", "%Tinst", "%Tgood"}, kFailure,
         "%Tinst: Language file not found! (that is a folder: the language file comes first, then the folder)\n"},
        {"missing, as JSON", {"check", "--json", "%TNONE.TST", "%Tgood"}, kFailure, "%TNONE.TST: Language file not found!\n"},
        // Named for a language, so spelling was asked for: its absence (no
        // dictionary on Windows) would only bury the reason.
        {"missing, a language's", {"check", "%TVSKLANG.FIN", "%Tgood"}, kFailure, "%TVSKLANG.FIN: Language file not found!\n"},
    };
    fs::create_directories(tree.Path("good"));
    fs::create_directories(tree.Path("none"));
    // Only the binary form is copied, so "good" is the tree without the form that stops the run.
    fs::copy_file(tree.Path("inst/MAIN.DFM"), tree.Path("good/MAIN.DFM"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args;
        // The cases are written before the tree's path is known, so "%T" stands for it in the
        // arguments and, below, in the expected messages.
        for (const std::string& a : c.args) args.push_back(Replace(a, "%T", tree.Root()));
        Result r = Vsktrans(args);
        EXPECT_EQ(r.status, c.status);
        // An exact comparison, not a search: a second message next to the expected one, such as a
        // note on spelling, fails the case.
        EXPECT_EQ(r.err, Replace(c.err, "%T", tree.Root()));
        // As text, no report is written when the language file is missing, so a summary is looked
        // for only in the other cases. An empty folder still gets one, because CmdCheck writes the
        // report before it fails for want of form files.
        if (c.err.empty() || c.err.find("no form file") != std::string::npos) {
            EXPECT_NE(r.out.find("Summary: "), std::string::npos);
        }
    }
    // JSON is written even without a language file, so that a program reading it always gets a
    // document; the flag and the empty list of forms tell it what happened.
    Result json = Vsktrans({"check", "--json", tree.Path("NONE.TST"), tree.Path("good")});
    EXPECT_NE(json.out.find("\"languageFileFound\": false"), std::string::npos);
    EXPECT_NE(json.out.find("\"forms\": []"), std::string::npos);
}

TEST_F(CheckCommand, ReadOnlyFormIsNamedAsTheRunWouldNameIt) {
    // Without this the unreadable form would remain a second reason to stop, and the failure could
    // not be put down to the read-only file alone.
    fs::remove(tree.Path("inst/sub/\xE6.dfm"));
    ::chmod(tree.Path("inst/MAIN.DFM").c_str(), 0444);
    // Taken after the mode is changed, so the snapshot holds the read-only bits and would show it
    // if the check made the file writable.
    auto before = Snapshot(tree.Root());
    Result check = Vsktrans({"check", tree.Path("VSKLANG.TST"), tree.Path("inst")});
    EXPECT_EQ(check.status, kFailure);
    EXPECT_NE(check.out.find("the run stops here: Cannot create file " + tree.Path("inst/MAIN.DFM") + ": read-only.\n"),
              std::string::npos)
        << check.out;
    EXPECT_EQ(Snapshot(tree.Root()), before);
    // The real run comes after the comparison, so nothing it may do to the tree is counted against
    // the check.
    Result run = Vsktrans({"run", tree.Path("VSKLANG.TST"), tree.Path("inst")});
    EXPECT_EQ(run.status, kFailure);
    // The same sentence as in the check's report, but on standard error and with nothing before
    // it. The two are meant to agree word for word.
    EXPECT_EQ(run.err, "Cannot create file " + tree.Path("inst/MAIN.DFM") + ": read-only.\n");
}


// Findings come first, grouped by kind in a fixed order, each with its form
// file and line; the forms' detail follows. None changes the exit status.
TEST(CheckCommandFindings, ListedFirstGroupedByKindWithFormAndLine) {
    test::TempTree tree;
    // &File and &Print have different accelerators, while their translations &Datei and &Drucken
    // both take D within the same menu, which gives the finding of an accelerator used twice.
    tree.Write("inst/A.DFM", formfile::TextToFormFile(
                                 "object A: TForm\r\n  object Menu: TMainMenu\r\n    object FileMenu: TMenuItem\r\n"
                                 "      Caption = '&File'\r\n    end\r\n    object PrintMenu: TMenuItem\r\n"
                                 "      Caption = '&Print'\r\n    end\r\n  end\r\nend\r\n"));
    // B.Caption has both an accelerator and an ellipsis, so the single translation "Oeffnen" loses
    // two things and gives two findings.
    tree.Write("inst/B.DFM", formfile::TextToFormFile("object B: TForm\r\n  Caption = '&Open...'\r\n"
                                                      "  Hint = 'Open %s'\r\n  object Ok: TButton\r\n"
                                                      "    Caption = 'OK'\r\n  end\r\nend\r\n"));
    tree.Write("L.TST", "[A]\r\nFileMenu.Caption=&Datei\r\nPrintMenu.Caption=&Drucken\r\nFileMenu.Caption=x\r\n"
                        "[B]\r\nB.Caption=Oeffnen\r\nB.Hint=Open %s\r\nOk.Captin=Gut\r\n");
    Result r = Vsktrans({"check", tree.Path("L.TST"), tree.Path("inst")});
    EXPECT_EQ(r.status, kSuccess) << "findings do not fail the check";
    std::string a = tree.Path("inst/A.DFM"), b = tree.Path("inst/B.DFM");
    std::string expectedStart =
        "Language file: " + tree.Path("L.TST") + "\n"
        "  read as: Windows-1252 bytes\n"
        "Findings (6; none of them stops the run):\n"
        "  keys probably misspelt (1):\n"
        "    " + b + ", line 8: Ok.Captin: no form looks it up; probably Ok.Caption, which a form looks up and the "
        "section lacks\n"
        "  repeated keys (1):\n"
        "    " + a + ", line 4: FileMenu.Caption: repeats the key of line 2; the first one answers, this one never\n"
        "  accelerators used twice (1):\n"
        "    " + a + ", line 2: FileMenu.Caption: &D marks FileMenu.Caption \"&Datei\" and PrintMenu.Caption "
        "\"&Drucken\", all in Menu\n"
        "  accelerators added or lost (1):\n"
        "    " + b + ", line 6: B.Caption: loses the accelerator &O of the form's text: \"&Open...\" -> \"Oeffnen\"\n"
        "  ellipses added or lost (1):\n"
        "    " + b + ", line 6: B.Caption: loses the ellipsis at the end (the command opens a dialog): \"&Open...\" "
        "-> \"Oeffnen\"\n"
        "  same as the form (1):\n"
        "    " + b + ": B.Hint (line 7)\n"
        "Form file: " + a + "\n";
    // Only the start is compared, up to the first form's heading. Should the output be shorter,
    // substr returns what there is and the comparison fails with both texts shown.
    EXPECT_EQ(r.out.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(r.out.find("Summary: 2 form files visited, 2 changed, 5 texts looked up, 3 translated, 1 same as the form, 1 not "
                         "translated, 2 entries unused, 0 sections matching no form, 6 findings; the run would "
                         "complete\n"),
              std::string::npos)
        << r.out;

    Result json = Vsktrans({"check", "--json", tree.Path("L.TST"), tree.Path("inst")});
    EXPECT_EQ(json.status, kSuccess);
    EXPECT_NE(json.out.find("\"sameAsForm\": [\"B.Hint\"], \"findings\": [\n"
                            "      {\"kind\": \"accelerator\", \"key\": \"B.Caption\", \"line\": 6, \"reason\": "
                            "\"loses the accelerator &O of the form's text: \\\"&Open...\\\" -> \\\"Oeffnen\\\"\"},\n"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("{\"kind\": \"misspeltKey\", \"key\": \"Ok.Captin\", \"line\": 8, \"reason\": \"no form "
                            "looks it up; probably Ok.Caption, which a form looks up and the section lacks\"}"),
              std::string::npos);
    EXPECT_NE(json.out.find("\"lookedUp\": 5, \"sameAsForm\": 1, \"findings\": 6, \"stillToTranslate\": 1, "
                            "\"cannotBeGiven\": 0,"),
              std::string::npos);
}

// A Hungarian file saved as UTF-8 and checked as German (Windows-1252): the
// run would stop on its first "ő"; the check names every such character, in
// one finding per entry, and still writes its whole report, in either form,
// with the texts readable.
TEST(CheckCommandFindings, EveryCharacterTheCodePageCannotHoldAndTheWholeReport) {
    test::TempTree tree;
    tree.Write("inst/A.DFM", formfile::TextToFormFile("object A: TForm\r\n  Caption = 'Open'\r\n  Hint = 'Save'\r\nend\r\n"));
    tree.Write("L.GER", "[A]\r\nA.Caption=Megnyit\xC3\xA1s \xC5\x91\r\nA.Hint=Ment\xC3\xA9s \xC5\xB1 \xC5\x91\r\n");
    Result text = Vsktrans({"check", tree.Path("L.GER"), tree.Path("inst")});
    EXPECT_EQ(text.status, kFailure) << "the run would stop";
    EXPECT_NE(text.out.find("  characters the code page cannot hold (2):\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(", line 3: A.Hint: the character U+0171 \"\xC5\xB1\" has no place in Windows-1252 (and 1 "
                            "more on this line: U+0151 \"\xC5\x91\"); the run stops on it"),
              std::string::npos)
        << text.out;
    // Both texts are still looked up and counted as translated although the file cannot be used:
    // the dry run goes on past the stop, and only the count of changed forms stays 0.
    EXPECT_NE(text.out.find("Summary: 1 form file visited, 0 changed, 2 texts looked up, 2 translated"), std::string::npos)
        << text.out;

    Result json = Vsktrans({"check", "--json", tree.Path("L.GER"), tree.Path("inst")});
    EXPECT_EQ(json.status, kFailure);
    EXPECT_NE(json.out.find("{\"kind\": \"unencodable\", \"key\": \"A.Caption\", \"line\": 2, \"reason\": \"the character "
                            "U+0151 \\\"\xC5\x91\\\" has no place in Windows-1252; the run stops on it before any form\"}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"languageFileStop\": \"Language file "), std::string::npos) << json.out;
    // The run's own message: the first character, and where the others are.
    EXPECT_NE(json.out.find("L.GER, line 2: the character U+0151 \\\"\xC5\x91\\\" has no place in Windows-1252 "
                            "(and 2 more, on line 3); Windows-1250 holds them all: name it with --code-page 1250"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"runCompletes\": false"), std::string::npos);
    EXPECT_EQ(json.out.back(), '\n');
    // The closing brace and line feed at the very end show that the report was not cut short at a
    // character the code page lacks.
    EXPECT_EQ(json.out.substr(json.out.size() - 2), "}\n") << "the whole document";
}

// A Polish file of Windows-1250 bytes whose name tells no language: its
// letters are not guessed; the run stops on it, and the check says why and
// what to do, in its whole report, also as JSON.
TEST(CheckCommandFindings, ACodePageNothingTellsStopsTheRunAndTheReportSaysWhy) {
    test::TempTree tree;
    tree.Write("inst/A.DFM", formfile::TextToFormFile("object A: TForm\r\n  Caption = 'Refresh'\r\nend\r\n"));
    // The bytes 9C and BF are ś and ż in Windows-1250 but œ and ¿ in Windows-1252, so a wrong
    // guess would turn out wrong letters without any error. They are not valid UTF-8 either.
    tree.Write("VSKLANG.POL", "[A]\r\nA.Caption=Od\x9Cwie\xBF\r\n");
    Result json = Vsktrans({"check", "--json", tree.Path("VSKLANG.POL"), tree.Path("inst")});
    EXPECT_EQ(json.status, kFailure);
    EXPECT_NE(json.out.find("\"languageFileStop\": \"Language file "), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("VSKLANG.POL: line 2 holds letters beyond ASCII in a code page that neither its name nor its "
                            "content tells"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("name it with --code-page 1250"), std::string::npos) << json.out;
    EXPECT_EQ(json.out.substr(json.out.size() - 2), "}\n") << "the whole document";
    // CmdCheck repeats the stop on standard error, so the advice is seen even when the report
    // itself goes to a file.
    EXPECT_NE(json.err.find("--code-page 1250"), std::string::npos) << json.err;
    // Named, it is read as what it is.
    Result named = Vsktrans({"check", "--json", "--code-page", "1250", tree.Path("VSKLANG.POL"), tree.Path("inst")});
    // The same file and form now succeed, so the unknown code page was the only thing that stopped
    // the run.
    EXPECT_EQ(named.status, kSuccess) << named.err;
    EXPECT_NE(named.out.find("\"languageFileReading\": \"Windows-1250 bytes\""), std::string::npos) << named.out;
}

}  // namespace
}  // namespace vsk::cli
