// vsktrans says when it did not do its work: a folder that is not there, a
// standard output that takes nothing, a language file its code page cannot
// hold, and a run stopped by Ctrl-C or SIGTERM.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <streambuf>

#include "cli/cli.h"
#include "cli/in_process.h"
#include "formfile/text_to_form_file.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

using test::Snapshot;

// Gives each test its own temporary installation: one binary form with the caption Main, and a
// language file that makes it Hoved. The tests run commands on it and check the exit status and
// what was said. Where a command must stop before doing any work, a snapshot of the whole tree
// taken beforehand is compared with one taken afterwards. As the tree is made anew for every test,
// a test may overwrite the language file or translate the form.
class Installation : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Write("inst/MAIN.DFM", formfile::TextToFormFile("object MainForm: TMainForm\r\n  Caption = 'Main'\r\nend\r\n"));
        tree.Write("VSKLANG.TST", "[MainForm]\r\nMainForm.Caption=Hoved\r\n");
    }
    test::TempTree tree;
};

TEST_F(Installation, AFolderThatIsNotThereOrIsAFileIsAUsageErrorNamingIt) {
    const auto before = Snapshot(tree.Root());
    const std::pair<std::string, std::string> folders[] = {{tree.Path("nonexistent"), "it does not exist"},
                                                           {tree.Path("inst/MAIN.DFM"), "it is a file"}};
    for (const auto& [folder, why] : folders) {
        // The first list spells out its type because the loop deduces the element type from it;
        // the others can then be plain braces.
        for (std::vector<std::string> args : {std::vector<std::string>{"run", tree.Path("VSKLANG.TST"), folder},
                                              {"check", tree.Path("VSKLANG.TST"), folder},
                                              {"check", "--json", tree.Path("VSKLANG.TST"), folder},
                                              {"template", folder}}) {
            SCOPED_TRACE(args[0] + " " + folder);
            Result r = Vsktrans(args);
            EXPECT_EQ(r.status, kUsage);
            EXPECT_NE(r.err.find("FOLDER " + folder + " is not a folder: " + why + "\n"), std::string::npos) << r.err;
            // Holds for --json too: a program reading the output gets nothing rather than half a
            // document.
            EXPECT_EQ(r.out, "");
        }
    }
    // Compared once, after all eight runs (two folders, four commands each).
    EXPECT_EQ(Snapshot(tree.Root()), before);
}

// A standard output that takes nothing, as /dev/full or a closed pipe.
class FullBuffer : public std::streambuf {
protected:
    // No put area is set, so every single character written ends up here; the eof makes the stream
    // go bad.
    int_type overflow(int_type) override { return traits_type::eof(); }
    // Blocks of text come here instead, and a count of 0 tells the stream that none of it was
    // taken.
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(Installation, AResultThatDoesNotReachStandardOutputFailsTheCommand) {
    for (std::vector<std::string> args : {std::vector<std::string>{"template", tree.Path("inst")},
                                          {"check", tree.Path("VSKLANG.TST"), tree.Path("inst")},
                                          {"check", "--json", tree.Path("VSKLANG.TST"), tree.Path("inst")},
                                          {"run", tree.Path("VSKLANG.TST"), tree.Path("inst")},
                                          {"--help"}}) {
        SCOPED_TRACE(args[0]);
        // Made anew for each command, since a stream that has failed stays failed. The buffer is
        // declared first because the stream keeps a pointer to it.
        FullBuffer full;
        std::ostream out(&full);
        std::ostringstream err;
        // Main is called directly because Vsktrans collects the output in a string stream, which
        // would take everything. The error stream still works, so the complaint can be read.
        EXPECT_EQ(Main(args, {out, err}), kFailure);
        EXPECT_NE(err.str().find("writing to standard output failed"), std::string::npos) << err.str();
    }
}

TEST_F(Installation, ALanguageFileTheCodePageCannotHoldStopsBeforeAnyForm) {
    // UTF-8 Cyrillic, in a file whose name tells no language.
    tree.Write("VSKLANG.TST", "[MainForm]\r\n\r\nMainForm.Caption=\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82\r\n");
    // Taken after the language file is replaced, so that the only changes it can show are those of
    // the run.
    const auto before = Snapshot(tree.Root());
    Result r = Vsktrans({"run", tree.Path("VSKLANG.TST"), tree.Path("inst")});
    EXPECT_EQ(r.status, kFailure);
    EXPECT_EQ(r.err, "Language file " + tree.Path("VSKLANG.TST") +
                         ", line 3: the character U+0428 \"\xD0\xA8\" has no place in Windows-1252 (and 4 more, on line 3)"
                         "; Windows-1251 holds them all: name it with --code-page 1251, or record it in the file "
                         "with the line \";~ code page: 1251\" before the first section.\n");
    EXPECT_EQ(Snapshot(tree.Root()), before);

    // Named, the code page takes it; as the Russian file's name would.
    for (std::vector<std::string> option : {std::vector<std::string>{"--code-page", "1251"}, {"--code-page=cp1251"}}) {
        // The option is either two words or one. When it is one, --json fills the free place, so
        // the second round also looks for the conversion note in the JSON output.
        Result check = Vsktrans({"check", option[0], option.size() > 1 ? option[1] : "--json",
                                 tree.Path("VSKLANG.TST"), tree.Path("inst")});
        EXPECT_EQ(check.status, kSuccess) << check.err;
        EXPECT_NE(check.out.find("UTF-8, converted to Windows-1251"), std::string::npos) << check.out;
    }
    Result bad = Vsktrans({"run", "--code-page", "65001", tree.Path("VSKLANG.TST"), tree.Path("inst")});
    // A code page that is not known is a usage error, unlike the failure above, where the command
    // line was right and the file did not fit.
    EXPECT_EQ(bad.status, kUsage);
    EXPECT_NE(bad.err.find("unknown code page '65001'"), std::string::npos);

    // The run below translates the form in place, so the untranslated one is kept first, outside
    // the folder that is run on.
    fs::copy_file(tree.Path("inst/MAIN.DFM"), tree.Path("MAIN.COPY"));
    ASSERT_EQ(Vsktrans({"run", "--code-page", "1251", tree.Path("VSKLANG.TST"), tree.Path("inst")}).status, kSuccess);
    // The same bytes under another name, and no --code-page in the run that follows: only the file
    // name can lead to the code page.
    tree.Write("VSKLANG.RUS", tree.Read("VSKLANG.TST"));
    tree.Write("other/MAIN.DFM", tree.Read("MAIN.COPY"));
    ASSERT_EQ(Vsktrans({"run", tree.Path("VSKLANG.RUS"), tree.Path("other")}).status, kSuccess);
    // Equal bytes show that the name and the option led to the same conversion.
    EXPECT_EQ(tree.Read("other/MAIN.DFM"), tree.Read("inst/MAIN.DFM"));
    // Without this, two runs that both left the form untouched would pass the comparison above.
    EXPECT_NE(tree.Read("inst/MAIN.DFM"), tree.Read("MAIN.COPY"));
}

}  // namespace
}  // namespace vsk::cli
