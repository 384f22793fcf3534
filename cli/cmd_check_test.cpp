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

namespace fs = std::filesystem;

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Every entry of the tree: content and permission bits of files, folders.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st{};
#ifdef _WIN32
        ::stat(e.path().string().c_str(), &st);  // no links to tell apart there
#else
        ::lstat(e.path().c_str(), &st);
#endif
        entries[e.path().string()] = std::to_string(st.st_mode) + ":" +
                                     (e.is_regular_file() ? platform::ReadWholeFile(e.path().string()) : "");
    }
    return entries;
}

// One form in the folder and one in a subfolder, so that the order of the
// report is the run's whatever the file system's listing order.
class CheckCommand : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Write("inst/MAIN.DFM", formfile::TextToFormFile("object MainForm: TMainForm\r\n  Caption = 'Main'\r\n"
                                                             "  object Ok: TButton\r\n    Caption = 'OK'\r\n"
                                                             "    Hint = 'Confirm'\r\n  end\r\nend\r\n"));
        tree.Write("inst/sub/\xE6.dfm", "object Broken: TForm\r\nend\r\n");
        tree.Write("VSKLANG.TST",
                   "[MainForm]\r\nMainForm.Caption=Hoved \"vindue\"\r\nOk.Caption=#0\r\nOld.Caption=x\r\n"
                   "[Gone]\r\nA.Caption=a\r\n");
    }
    std::string Tidy(const std::string& s) const { return Replace(s, tree.Root(), "<T>/"); }

    test::TempTree tree;
};

TEST_F(CheckCommand, UsageErrors) {
    for (std::vector<std::string> args : {std::vector<std::string>{"check"}, {"check", "L"}, {"check", "L", ""},
                                          {"check", "L", "F", "G"}, {"check", "--json", "L"}, {"check", "--xml", "L", "F"}}) {
        Result r = Vsktrans(args);
        EXPECT_EQ(r.status, kUsage) << args.size();
        EXPECT_NE(r.err.find("usage: vsktrans check [--json] LANGUAGE_FILE FOLDER"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CheckCommand, TextReportOfASmallTree) {
    VSK_SKIP_ON_WINDOWS("the expected report spells paths with \"/\" and names in UTF-8 through std::string paths; not yet ported");
    auto before = Snapshot(tree.Root());
    Result r = Vsktrans({"check", tree.Path("VSKLANG.TST"), tree.Path("inst")});
    EXPECT_EQ(r.status, kFailure) << "a form would stop the run";
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Tidy(r.out),
              "Language file: <T>/VSKLANG.TST\n"
              "  read as: Windows-1252 bytes\n"
              "Form file: <T>/inst/MAIN.DFM\n"
              "  section: MainForm\n"
              "  translated: 1\n"
              "  not translated: 2\n"
              "    Ok.Caption (#0)\n"
              "    Ok.Hint (no entry)\n"
              "Form file: <T>/inst/sub/\xE6.dfm\n"
              "  section: (none)\n"
              "  translated: 0\n"
              "  not translated: 0\n"
              "  the run stops here: Invalid stream format.\n"
              "Entries no form looks up:\n"
              "  [MainForm]\n"
              "    Old.Caption (line 4)\n"
              "Sections that match no form:\n"
              "  [Gone] (line 5, 1 entry)\n"
              "Summary: 2 form files visited, 1 changed, 1 text translated, 2 not translated, 1 entry unused, 1 section matching no "
              "form; the run would stop at <T>/inst/sub/\xE6.dfm: Invalid stream format.\n");
    EXPECT_EQ(Snapshot(tree.Root()), before) << "nothing changed, nothing created";
}

TEST_F(CheckCommand, JsonReportOfASmallTree) {
    VSK_SKIP_ON_WINDOWS("the expected report spells paths with \"/\" and names in UTF-8 through std::string paths; not yet ported");
    auto before = Snapshot(tree.Root());
    Result r = Vsktrans({"check", "--json", tree.Path("VSKLANG.TST"), tree.Path("inst")});
    EXPECT_EQ(r.status, kFailure);
    EXPECT_EQ(Tidy(r.out),
              "{\n"
              "  \"languageFile\": \"<T>/VSKLANG.TST\",\n"
              "  \"folder\": \"<T>/inst\",\n"
              "  \"languageFileFound\": true,\n"
              "  \"languageFileReading\": \"Windows-1252 bytes\",\n"
              "  \"forms\": [\n"
              "    {\"path\": \"<T>/inst/MAIN.DFM\", \"section\": \"MainForm\", \"translated\": [\"MainForm.Caption\"], "
              "\"untranslated\": [{\"key\": \"Ok.Caption\", \"reason\": \"#0\"}, {\"key\": \"Ok.Hint\", \"reason\": "
              "\"absent\"}], \"stop\": null, \"roundTripError\": null, \"changed\": true},\n"
              "    {\"path\": \"<T>/inst/sub/\\u00e6.dfm\", \"section\": null, \"translated\": [], \"untranslated\": [], "
              "\"stop\": \"Invalid stream format.\", \"roundTripError\": null, \"changed\": false}\n"
              "  ],\n"
              "  \"unlistedFolders\": [],\n"
              "  \"unusedEntries\": [\n"
              "    {\"section\": \"MainForm\", \"key\": \"Old.Caption\", \"line\": 4}\n"
              "  ],\n"
              "  \"unmatchedSections\": [\n"
              "    {\"section\": \"Gone\", \"line\": 5, \"entries\": 1}\n"
              "  ],\n"
              "  \"summary\": {\"forms\": 2, \"changed\": 1, \"translated\": 1, \"untranslated\": 2, \"unusedEntries\": 1, "
              "\"unmatchedSections\": 1, \"roundTripErrors\": 0, \"unlistedFolders\": 0, \"runCompletes\": false, \"runStopsAt\": "
              "\"<T>/inst/sub/\\u00e6.dfm\"}\n"
              "}\n");
    EXPECT_EQ(Snapshot(tree.Root()), before);
}

TEST_F(CheckCommand, ExitStatusTellsWhetherTheRunWouldComplete) {
    struct Case {
        const char* what;
        std::vector<std::string> args;  // %T the tree
        int status;
        std::string err;
    } cases[] = {
        {"a form would stop the run", {"check", "%TVSKLANG.TST", "%Tinst"}, kFailure, ""},
        {"only the good form", {"check", "%TVSKLANG.TST", "%Tgood"}, kSuccess, ""},
        {"an empty folder", {"check", "%TVSKLANG.TST", "%Tnone"}, kSuccess, ""},
        {"language file missing", {"check", "%TNONE.TST", "%Tgood"}, kFailure, "%TNONE.TST: Language file not found!\n"},
        {"a folder in its place", {"check", "%Tinst", "%Tgood"}, kFailure,
         "%Tinst: Language file not found! (that is a folder: the language file comes first, then the folder)\n"},
        {"missing, as JSON", {"check", "--json", "%TNONE.TST", "%Tgood"}, kFailure, "%TNONE.TST: Language file not found!\n"},
    };
    fs::create_directories(tree.Path("good"));
    fs::create_directories(tree.Path("none"));
    fs::copy_file(tree.Path("inst/MAIN.DFM"), tree.Path("good/MAIN.DFM"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(Replace(a, "%T", tree.Root()));
        Result r = Vsktrans(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, Replace(c.err, "%T", tree.Root()));
        if (c.err.empty()) {
            EXPECT_NE(r.out.find("Summary: "), std::string::npos);
        }
    }
    Result json = Vsktrans({"check", "--json", tree.Path("NONE.TST"), tree.Path("good")});
    EXPECT_NE(json.out.find("\"languageFileFound\": false"), std::string::npos);
    EXPECT_NE(json.out.find("\"forms\": []"), std::string::npos);
}

TEST_F(CheckCommand, ReadOnlyFormIsNamedAsTheRunWouldNameIt) {
    fs::remove(tree.Path("inst/sub/\xE6.dfm"));
    ::chmod(tree.Path("inst/MAIN.DFM").c_str(), 0444);
    auto before = Snapshot(tree.Root());
    Result check = Vsktrans({"check", tree.Path("VSKLANG.TST"), tree.Path("inst")});
    EXPECT_EQ(check.status, kFailure);
    EXPECT_NE(check.out.find("the run stops here: Cannot create file " + tree.Path("inst/MAIN.DFM") + ".\n"),
              std::string::npos)
        << check.out;
    EXPECT_EQ(Snapshot(tree.Root()), before);
    Result run = Vsktrans({"run", tree.Path("VSKLANG.TST"), tree.Path("inst")});
    EXPECT_EQ(run.status, kFailure);
    EXPECT_EQ(run.err, "Cannot create file " + tree.Path("inst/MAIN.DFM") + ".\n");
}

}  // namespace
}  // namespace vsk::cli
