// The conventions vsktrans keeps with the tools beside it: --help for each
// command, --version, "-" for standard input and output, an output that
// would replace its own input refused, binary output kept off a terminal,
// and (on Windows) arguments that arrive whole whatever the code page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/command_help.h"
#include "cli/in_process.h"
#include "formfile/text_to_form_file.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

using test::Snapshot;

const char* const kFormText = "object Form1: TForm1\r\n  Caption = 'Hello'\r\nend\r\n";

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Write("form.dfm", formfile::TextToFormFile(kFormText));
        tree.Write("form.txt", kFormText);
        tree.Write("lang.ini", "[Form1]\r\nForm1.Caption=Hej\r\n");
    }

    // The program itself, through the system's shell, with `shellTail`
    // (redirections) after the arguments; its exit status.
    int Program(const std::vector<std::string>& args, const std::string& shellTail = "") const {
        std::string command = std::string("\"") + VSKTRANS_PATH + "\"";
        for (const std::string& a : args) command += " \"" + a + "\"";
        command += " " + shellTail;
#ifdef _WIN32
        command = "\"" + command + "\"";  // cmd.exe takes the outer quotes off
#endif
        const int status = std::system(command.c_str());
#ifdef _WIN32
        return status;
#else
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    }

    test::TempTree tree;
};

TEST_F(CommandLine, EveryCommandAnswersHelpWithItsUsageAndDoesNothingElse) {
    // The table is the one the program dispatches on: a command added to it
    // has its help without more ado.
    const auto before = Snapshot(tree.Root());
    for (const Command& c : Commands()) {
        for (std::vector<std::string> args :
             {std::vector<std::string>{c.name, "--help"},
              {c.name, "-h"},
              // After arguments that would do the work: nothing is done.
              {c.name, tree.Path("lang.ini"), tree.Path("form.dfm"), tree.Path("out"), "--help"}}) {
            SCOPED_TRACE(args.back() + " " + c.name);
            Result r = Vsktrans(args);
            EXPECT_EQ(r.status, kSuccess);
            EXPECT_EQ(r.err, "");
            const std::string usage = "usage: vsktrans " + UsageLine(c) + "\n\n" + c.summary + "\n";
            EXPECT_EQ(r.out.substr(0, usage.size()), usage);
        }
    }
    EXPECT_EQ(Snapshot(tree.Root()), before);

    // The notes name the options a usage line leaves out.
    EXPECT_NE(Vsktrans({"check", "--help"}).out.find("--code-page N"), std::string::npos);
    EXPECT_NE(Vsktrans({"totext", "--help"}).out.find("- for standard input or output"), std::string::npos);
}

TEST_F(CommandLine, VersionIsTheProjectsOwn) {
    Result r = Vsktrans({"--version"});
    EXPECT_EQ(r.status, kSuccess);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), std::string("vsktrans (Vesko Translator) ") + VSK_PROJECT_VERSION);
    EXPECT_TRUE(std::regex_match(VSK_PROJECT_VERSION, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));
    // The program as users start it says the same.
    ASSERT_EQ(Program({"--version"}, "> \"" + tree.Path("version") + "\""), 0);
    std::string written = tree.Read("version");
#ifdef _WIN32
    // Messages into a file are text there: CR LF.
    written = std::regex_replace(written, std::regex("\r\n"), "\n");
#endif
    EXPECT_EQ(written, r.out);
    // The general help points to both.
    const std::string help = Vsktrans({"--help"}).out;
    EXPECT_NE(help.find("vsktrans COMMAND --help"), std::string::npos) << help;
    EXPECT_NE(help.find("vsktrans --version"), std::string::npos) << help;
}

TEST_F(CommandLine, AnOutputThatIsItsOwnInputIsRefusedBeforeAnythingIsWritten) {
    fs::create_directories(tree.Path("sub"));
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;  // the one OUT is
    };
    const std::string form = tree.Path("form.dfm"), text = tree.Path("form.txt"), lang = tree.Path("lang.ini");
    // The same file by the same name and by other spellings of it.
    std::vector<Case> cases = {
        {"totext, one name", {"totext", form, form}, form},
        {"totext, through ./ and ..", {"totext", form, tree.Path("sub/../.") + "/form.dfm"}, form},
        {"tobinary, one name", {"tobinary", text, text}, text},
        {"tobinary, through ..", {"tobinary", text, tree.Path("sub/../form.txt")}, text},
        {"translate-text, IN", {"translate-text", lang, text, text}, text},
        {"translate-text, the language file", {"translate-text", lang, text, lang}, lang},
    };
#ifdef _WIN32
    // Names are case-blind there.
    cases.push_back({"totext, in other letter case", {"totext", form, tree.Path("FORM.DFM")}, form});
#else
    fs::create_symlink(form, tree.Path("sub/link.dfm"));
    fs::create_hard_link(text, tree.Path("sub/hard.txt"));
    cases.push_back({"totext, through a symbolic link", {"totext", form, tree.Path("sub/link.dfm")}, form});
    cases.push_back({"tobinary, another name (hard link)", {"tobinary", text, tree.Path("sub/hard.txt")}, text});
#endif
    const auto before = Snapshot(tree.Root());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result r = Vsktrans(c.args);
        EXPECT_EQ(r.status, kUsage);
        EXPECT_NE(r.err.find("OUT (" + c.args.back() + ") is the same file as " + c.input +
                             ", whose content it would replace; nothing is written"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Snapshot(tree.Root()), before) << "a file was written or made";
    }
    // Different files of one content are two files.
    tree.Write("copy.dfm", tree.Read("form.dfm"));
    EXPECT_EQ(Vsktrans({"totext", tree.Path("form.dfm"), tree.Path("copy.dfm")}).status, kSuccess);
    EXPECT_EQ(tree.Read("copy.dfm"), kFormText);
}

TEST_F(CommandLine, DashIsStandardOutput) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"totext", tree.Path("form.dfm"), "-"}, kFormText},
        {{"tobinary", tree.Path("form.txt"), "-"}, formfile::TextToFormFile(kFormText)},
        {{"translate-text", tree.Path("lang.ini"), tree.Path("form.txt"), "-"},
         "object Form1: TForm1\r\n  Caption = 'Hej'\r\nend\r\n"},
    };
    const auto before = Snapshot(tree.Root());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        Result r = Vsktrans(c.args);
        EXPECT_EQ(r.status, kSuccess) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(Snapshot(tree.Root()), before) << "no file named - nor any other";
    }
    // A failure writes nothing to it.
    tree.Write("bad.dfm", "not a form");
    Result r = Vsktrans({"totext", tree.Path("bad.dfm"), "-"});
    EXPECT_EQ(r.status, kFailure);
    EXPECT_EQ(r.out, "");
}

TEST_F(CommandLine, DashIsStandardInputAndOutputOfTheProgram) {
    // Through pipes and redirections as a shell makes them; the bytes pass
    // unchanged (no line ends turned, no stop at a Ctrl-Z byte).
    const std::string binary = formfile::TextToFormFile(kFormText);
    struct Case {
        std::vector<std::string> args;
        const char* input;
        std::string out;
    } cases[] = {
        {{"totext", "-", "-"}, "form.dfm", kFormText},
        {{"totext", "-", tree.Path("out")}, "form.dfm", kFormText},
        {{"tobinary", "-", "-"}, "form.txt", binary},
        {{"translate-text", tree.Path("lang.ini"), "-", "-"}, "form.txt",
         "object Form1: TForm1\r\n  Caption = 'Hej'\r\nend\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[c.args.size() - 2] + " " + c.args.back());
        fs::remove(tree.Path("out"));
        const std::string redirect = "< \"" + tree.Path(c.input) + "\"" +
                                     (c.args.back() == "-" ? " > \"" + tree.Path("out") + "\"" : "");
        ASSERT_EQ(Program(c.args, redirect), 0);
        EXPECT_EQ(tree.Read("out"), c.out);
    }
}

#ifndef _WIN32
TEST_F(CommandLine, BinaryOutputToATerminalIsRefused) {
    // script(1) gives the program a terminal as its standard output.
    if (std::system("command -v script > /dev/null") != 0) GTEST_SKIP() << "script (bsdutils) is not installed";
    const std::string log = tree.Path("terminal.log");
    const std::string run = std::string("\"") + VSKTRANS_PATH + "\" tobinary \"" + tree.Path("form.txt") + "\" -";
    const int status = std::system(("script -qec '" + run + "' \"" + log + "\" > /dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kUsage);
    const std::string seen = tree.Read("terminal.log");
    EXPECT_NE(seen.find("OUT is standard output, a terminal"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("TPF0"), std::string::npos) << "form bytes reached the terminal";
    // Text may go there.
    const std::string text = std::string("\"") + VSKTRANS_PATH + "\" totext \"" + tree.Path("form.dfm") + "\" -";
    ASSERT_EQ(std::system(("script -qec '" + text + "' \"" + log + "\" > /dev/null").c_str()), 0);
    EXPECT_NE(tree.Read("terminal.log").find("Caption = 'Hello'"), std::string::npos);
}
#endif

TEST_F(CommandLine, NamesBeyondTheAnsiCodePageReachTheFiles) {
    // Greek and Chinese letters: no Windows ANSI code page holds both, so on
    // Windows they arrive whole only from the wide command line.
    const std::u8string folderName = u8"\u03A9\u03BC\u03AD\u03B3\u03B1 \u6F22\u5B57";
    const fs::path folder = fs::path(tree.Root()) / fs::path(folderName);
    fs::create_directories(folder);
    fs::copy_file(tree.Path("form.dfm"), folder / u8"f\u00F8rm.dfm");
    fs::copy_file(tree.Path("lang.ini"), folder / u8"lang.ini");
    const std::u8string form = (folder / u8"f\u00F8rm.dfm").u8string();
    const std::u8string text = (folder / u8"f\u00F8rm.txt").u8string();
    const std::u8string exe = fs::path(VSKTRANS_PATH).u8string();
    const std::u8string lang = (folder / u8"lang.ini").u8string();
    struct Case {
        std::u8string args;
        fs::path result;
        std::string content;
    } cases[] = {
        {u8"totext \"" + form + u8"\" \"" + text + u8"\"", folder / u8"f\u00F8rm.txt", kFormText},
        {u8"run \"" + lang + u8"\" \"" + folder.u8string() + u8"\"", folder / u8"f\u00F8rm.dfm",
         formfile::TextToFormFile("object Form1: TForm1\r\n  Caption = 'Hej'\r\nend\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.args.begin(), c.args.end()));
        const std::u8string command = u8"\"\"" + exe + u8"\" " + c.args + u8" > \"" +
                                      (fs::path(tree.Root()) / "log").u8string() + u8"\"\"";
#ifdef _WIN32
        const int status = _wsystem(fs::path(command).wstring().c_str());
#else
        const std::string narrow(command.begin() + 1, command.end() - 1);  // no outer quotes for sh
        const int status = std::system(narrow.c_str());
#endif
        ASSERT_EQ(status, 0);
        ASSERT_TRUE(fs::exists(c.result));
        EXPECT_EQ(platform::ReadWholeFile(std::string(reinterpret_cast<const char*>(c.result.u8string().c_str()))),
                  c.content);
    }
}

}  // namespace
}  // namespace vsk::cli
