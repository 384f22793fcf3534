/*
 * Checks DryRun on small installations built in a temporary folder, and RoundTripProblem on single
 * forms. An Installation writes two forms and a language file, and its Check() hands them to
 * DryRun through a FailingFileSystem, which can refuse chosen calls, logs the calls and counts the
 * open streams. A test arranges the tree and the faults first, takes a Snapshot where nothing may
 * change, then checks and compares. One test also lets RunTranslation loose on the same tree, to
 * hold the reported stop against the exception a real run raises.
 */
#include "review/dry_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "review/language_template.h"
#include "engine/run.h"
#include "engine/test_support.h"
#include "platform/errors.h"
#include "platform/failing_file_system.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::engine {
namespace {

namespace fs = std::filesystem;
using test::Crlf;

// Every entry of a tree: files with their content and permission bits,
// folders and links, so that a test sees any file made, changed or removed.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string path = e.path().string();
        struct stat st{};
#ifdef _WIN32
        ::stat(path.c_str(), &st);  // no links to tell apart there
#else
        ::lstat(path.c_str(), &st);
#endif
        // The mode number holds the file type as well as the permission bits, so a folder, which
        // gets nothing after the colon, still differs from an empty file.
        std::string what = std::to_string(st.st_mode) + ":";
        if (e.is_symlink())
            what += "link " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            what += platform::ReadWholeFile(path);
        entries[path] = what;
    }
    return entries;
}

std::string Form(const std::vector<std::string>& lines) { return formfile::TextToFormFile(Crlf(lines)); }

// Two forms, one a level, and a language file that covers some of their
// texts, marks one "#0", and holds entries and a section no form uses.
struct Installation {
    Installation() {
        tree.Write("MAIN.DFM", Form({"object MainForm: TMainForm", "  Caption = 'Main'", "  object Ok: TButton",
                                     "    Caption = 'OK'", "    Hint = 'Confirm'", "  end", "  object List: TListBox",
                                     "    Items.Strings = (", "      'one'", "      'two')", "  end", "end"}));
        tree.Write("sub/about.dfm",
                   Form({"object AboutBox: TAboutBox", "  Caption = 'About'", "  object Info: TLabel",
                         "    Caption = 'Version'", "  end", "end"}));
        tree.Write("VSKLANG.TST",
                   "[MainForm]\r\nMainForm.Caption=Hoved\r\nOk.Caption=#0\r\nList.Item2=to\r\nOld.Caption=Gammel\r\n"
                   "List.Item2=repeated\r\n"
                   "[ABOUTBOX]\r\nInfo.Caption=Udgave\r\n"
                   "[GoneForm]\r\nA.Caption=a\r\nB.Caption=b\r\n");
        // With the temporary folder inside the tree, a temporary file left there would show up in
        // a Snapshot.
        settings.tempFolder = tree.Root();
        // Points to a member of this same object, so an Installation has to be used where it was
        // built; a copy would go on using the first one's file layer.
        settings.files = &files;
    }
    TranslationReport Check() { return DryRun(tree.Path("VSKLANG.TST"), tree.Root(), settings); }

    vsk::test::TempTree tree;
    platform::FailingFileSystem files;
    DryRunSettings settings;
};

// Installation stands apart from the fixture so that a table test can build a fresh one for each
// of its cases; gtest makes a new fixture object for each TEST_F.
class DryRunOnTree : public ::testing::Test, public Installation {};

TEST_F(DryRunOnTree, ReportsEveryTextTheRunWouldTranslateAndMiss) {
    TranslationReport r = Check();
    ASSERT_TRUE(r.languageFileFound);
    // The sizes are asserted, not just expected, before an element is read: a shorter list must
    // end the test here and not be indexed past its end.
    ASSERT_EQ(r.forms.size(), 2u);
    const FormReport& main = r.forms[0];
    EXPECT_EQ(main.path, tree.Path("MAIN.DFM"));
    EXPECT_EQ(main.section, "MainForm");
    EXPECT_EQ(main.translated, (std::vector<std::string>{"MainForm.Caption", "List.Item2"}));
    // MAIN.DFM holds five texts, and each lands in one list: two translated above, three here.
    // Ok.Caption has an entry that declines a translation, while Ok.Hint and List.Item1 have no
    // entry at all.
    ASSERT_EQ(main.untranslated.size(), 3u);
    EXPECT_EQ(main.untranslated[0].key, "Ok.Caption");
    EXPECT_TRUE(main.untranslated[0].markedNone) << "its value is #0";
    EXPECT_EQ(main.untranslated[1].key, "Ok.Hint");
    EXPECT_FALSE(main.untranslated[1].markedNone);
    EXPECT_EQ(main.untranslated[2].key, "List.Item1");
    EXPECT_EQ(main.stop, "");
    EXPECT_EQ(main.roundTrip, "");

    const FormReport& about = r.forms[1];
    EXPECT_EQ(about.path, tree.Path("sub/about.dfm"));
    EXPECT_EQ(about.section, "AboutBox");
    EXPECT_EQ(about.translated, (std::vector<std::string>{"Info.Caption"})) << "sections match in any letter case";
    ASSERT_EQ(about.untranslated.size(), 1u);
    EXPECT_EQ(about.untranslated[0].key, "AboutBox.Caption");

    // The two entries of [GoneForm] are not listed here; they are counted with their section
    // below.
    ASSERT_EQ(r.unusedEntries.size(), 2u);
    EXPECT_EQ(r.unusedEntries[0].key, "Old.Caption");
    EXPECT_EQ(r.unusedEntries[0].line, 5);
    EXPECT_EQ(r.unusedEntries[1].key, "List.Item2") << "a repeated key never answers";
    EXPECT_EQ(r.unusedEntries[1].line, 6);
    ASSERT_EQ(r.unmatchedSections.size(), 1u);
    EXPECT_EQ(r.unmatchedSections[0].section, "GoneForm");
    EXPECT_EQ(r.unmatchedSections[0].line, 9);
    EXPECT_EQ(r.unmatchedSections[0].entries, 2);
    // Untranslated texts and unused entries do not spoil the verdict; the tests below that expect
    // false have a stop or a missing language file.
    EXPECT_TRUE(r.AllWell());
}

TEST_F(DryRunOnTree, ChangesAndCreatesNothingAndClosesEveryFile) {
    // A leftover of an interrupted replacement, which a run would remove.
    tree.Write(platform::ReplacementName("MAIN.DFM", "0123456789"), "half");
    // A form in text form makes the check pass through a stop as well, so the streams must be
    // closed on that path too.
    tree.Write("sub/broken.dfm", "object Broken: TForm\r\nend\r\n");
    auto before = Snapshot(tree.Root());
    TranslationReport r = Check();
    EXPECT_EQ(Snapshot(tree.Root()), before);
    EXPECT_EQ(files.OpenStreams(), 0);
    // The snapshots would miss a file that was made and removed again in between; the log of calls
    // shows it. A result of 0 from rfind at position 0 means the call begins with that word.
    for (const std::string& call : files.Log())
        EXPECT_TRUE(call.rfind("create ", 0) != 0 && call.rfind("replace ", 0) != 0 && call.rfind("delete ", 0) != 0)
            << call;
    EXPECT_FALSE(r.AllWell());
}

TEST(DryRun, GoesOnPastFormsThatWouldStopTheRunAndGivesTheRunsMessage) {
    struct Case {
        const char* what;
        std::function<void(Installation&)> arrange;
        std::string stop;  // on MAIN.DFM, %T the tree
        bool everyForm = false;  // the cause stops the run on every form, not on MAIN.DFM alone
    } cases[] = {
        {"a form kept in text form", [](Installation& t) { t.tree.Write("MAIN.DFM", "object A: TA\r\nend\r\n"); },
         "Invalid stream format. Not a binary form file: it begins with \"object A: TA#13#10end#13#10\" (a form's "
         "text form). vsktrans tobinary makes a binary form file of it."},
        {"a binary form that ends early",
         [](Installation& t) { t.tree.Write("MAIN.DFM", t.tree.Read("MAIN.DFM").substr(0, 40)); }, "Stream read error."},
        {"a read-only form", [](Installation& t) { ::chmod(t.tree.Path("MAIN.DFM").c_str(), 0444); },
         "Cannot create file %TMAIN.DFM: read-only."},
        {"a form held open by another program",
         [](Installation& t) { t.files.FailOpen(t.tree.Path("MAIN.DFM")); }, "Cannot open file %TMAIN.DFM: %B"},
        {"its folder refuses the new file", [](Installation& t) { t.files.FailReplacement(t.tree.Path("MAIN.DFM")); },
         "Cannot create file %TMAIN.DFM: %B"},
        {"the first temporary file cannot be made",
         [](Installation& t) { t.files.FailCreate(t.tree.Path(kTempTextFile)); }, "Cannot create file %T$TEMP.$$$: %B",
         true},
        {"a translation that ends like the list does",
         [](Installation& t) {
             // The last item of a list ends in a quote and a bracket, and the translation x') ends
             // the same way. It must be taken as text, so no stop is expected.
             t.tree.Write("MAIN.DFM", Form({"object MainForm: TMainForm", "  object List: TListBox",
                                            "    Items.Strings = (", "      'one')", "  end", "end"}));
             // [AboutBox] is written again because the loop expects one translated text in the
             // second form for this case too.
             t.tree.Write("VSKLANG.TST", "[MainForm]\r\nList.Item1=x')\r\n[AboutBox]\r\nInfo.Caption=Udgave\r\n");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installation t;
        c.arrange(t);
        // Taken after the case is arranged, so that its own changes, such as the read-only mode,
        // count as the starting state.
        auto before = Snapshot(t.tree.Root());
        TranslationReport r = t.Check();
        EXPECT_EQ(Snapshot(t.tree.Root()), before);
        ASSERT_EQ(r.forms.size(), 2u);
        std::string expected = c.stop;
        // Each placeholder stands at most once in a message, so one replacement is enough. In
        // "%TMAIN.DFM" no separator follows %T: the root has to bring its own.
        if (auto at = expected.find("%T"); at != std::string::npos) expected.replace(at, 2, t.tree.Root());
        // The reason the fault-injecting file system gives, as the system would.
        if (auto at = expected.find("%B"); at != std::string::npos)
            expected.replace(at, 2, "The process cannot access the file because it is being used by another process.");
        if (expected.empty()) {
            EXPECT_EQ(r.forms[0].stop, "") << "translations that hold the list's end still convert";
        } else {
            EXPECT_EQ(r.forms[0].stop, expected);
            // Compared by address: the result points into r.forms, and it must be the first
            // stopped form even where both stop.
            EXPECT_EQ(r.RunStopsAt(), &r.forms[0]);
            EXPECT_FALSE(r.AllWell());
        }
        EXPECT_EQ(r.forms[1].path, t.tree.Path("sub/about.dfm")) << "the next form is still checked";
        if (c.everyForm) {
            // The message names the shared temporary file and no form, so both forms give the same
            // text.
            EXPECT_EQ(r.forms[1].stop, expected);
        } else {
            EXPECT_EQ(r.forms[1].stop, "");
            EXPECT_EQ(r.forms[1].translated.size(), 1u);
        }
    }
}

// What the dry run says the run would stop with is what the run stops with.
TEST_F(DryRunOnTree, TheRunStopsWhereTheDryRunSaid) {
    // The length is given because the bytes hold zeros; without it the string would end after the
    // first two.
    tree.Write("sub/broken.dfm", std::string("\xFF\x0A\x00X\x00\x30\x10\x05\x00\x00\x00TPF0\x00", 16));
    // The dry run has to come first, as the real run may rewrite the forms it gets through. The
    // pointer taken below refers into r, which must stay alive until the comparison.
    TranslationReport r = Check();
    const FormReport* stop = r.RunStopsAt();
    ASSERT_NE(stop, nullptr);
    class Quiet : public RunObserver {
        void ShowLanguageFile(const std::string&) override {}
        void ShowFormFile(const std::string&) override {}
        void ProcessPendingEvents() override {}
        void LanguageFileNotFound() override {}
    } observer;
    RunSettings run;
    run.tempFolder = tree.Root();
    try {
        RunTranslation(tree.Path("VSKLANG.TST"), tree.Root(), run, observer);
        ADD_FAILURE() << "the run completed";
    } catch (const Exception& e) {
        // The exception's message goes through ReportText because the report holds its messages in
        // that form.
        EXPECT_EQ(ReportText(e.Message()), stop->stop);
        EXPECT_EQ(e.file, stop->path);
    }
}

TEST_F(DryRunOnTree, MissingLanguageFileVisitsNothing) {
    // The second path exists but is a folder, which counts as a missing language file too. The
    // tree still has its forms, so an empty list shows that none was visited.
    for (const std::string& missing : {tree.Path("NONE.TST"), tree.Path("sub")}) {
        TranslationReport r = DryRun(missing, tree.Root(), settings);
        EXPECT_FALSE(r.languageFileFound);
        EXPECT_TRUE(r.forms.empty());
        EXPECT_FALSE(r.AllWell());
    }
}

// A check and a template change nothing: they take no lock, so they work
// while a run holds the folder, and a run may begin while they read it.
TEST_F(DryRunOnTree, ReadingCommandsNeitherWaitForARunNorKeepOneOut) {
    platform::FileSystem& native = platform::NativeFileSystem();
    const std::function<std::size_t()> commands[] = {
        [&] { return Check().forms.size(); },
        [&] { return static_cast<std::size_t>(MakeLanguageTemplate(tree.Root(), &files).forms); },
    };
    for (const auto& command : commands) {
        {
            // The hold lasts until the end of this block, so the second half starts with the
            // folder free.
            const auto run = native.HoldTree(tree.Root(), true);
            EXPECT_EQ(command(), 2u) << "while a run holds the folder";
        }
        int runs = 0;
        files.BeforeEachCall([&](const std::string& call) {
            if (call.rfind("open ", 0) != 0) return;
            // The hold is dropped again at the end of the statement; it asks whether a run could
            // begin at the moment a file is opened.
            EXPECT_NO_THROW(native.HoldTree(tree.Root(), true)) << call;
            ++runs;
        });
        EXPECT_EQ(command(), 2u);
        // Without this the test would pass even if no open call ever reached the hook.
        EXPECT_GT(runs, 0);
        // The hook refers to the local runs and tries for a hold, so it must be gone before runs
        // ends and before the next command is tried under a held folder.
        files.BeforeEachCall(nullptr);
    }
}

TEST(RoundTripProblem, TellsAFormThatDoesNotReadBackTheSame) {
    std::string form = Form({"object F: TF", "  Caption = 'x'", "end"});
    EXPECT_EQ(RoundTripProblem(form), "");
    // Other resource flags than the converter writes: it reads, but comes back otherwise.
    std::string flags = form;
    flags[flags.find('\0') + 1] = 0x20;
    // The offset in the message counts from 0 and is the index of the byte changed above. Changing
    // the byte after the first NUL does not move that NUL, so the same search finds it again.
    EXPECT_EQ(RoundTripProblem(flags), "the new form file, converted to text and back, differs from byte " +
                                           std::to_string(flags.find('\0') + 1));
    EXPECT_EQ(RoundTripProblem("TPF0"),
              "the new form file does not convert to text and back: Invalid stream format.");
}

}  // namespace
}  // namespace vsk::engine
