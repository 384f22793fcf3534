// check as a build image without the recommended fonts runs it: the font
// folders the measurement looks in are made empty for a child process (a
// mount namespace of its own, an empty file system over each), so the very
// lookup the command makes finds nothing.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/in_process.h"
#include "formfile/text_to_form_file.h"
#include "platform/test_tree.h"
#include "preview/text_measure_freetype.h"

namespace vsk::cli {
namespace {

constexpr int kNoNamespace = 100;

// Runs vsktrans in a child that sees no fonts; the streams come back
// through files of `tree`. Status kNoNamespace when the machine cannot hide them.
Result WithoutFonts(const test::TempTree& tree, const std::vector<std::string>& args) {
    const std::string out = tree.Path("child.out"), err = tree.Path("child.err");
    pid_t pid = ::fork();
    if (pid == 0) {
        ::unsetenv("VSK_FONT_DIRS");
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(kNoNamespace);
        for (const std::filesystem::path& folder : preview::DefaultFontFolders()) {
            std::error_code ec;
            if (std::filesystem::is_directory(folder, ec) &&
                ::mount("vsk-no-fonts", folder.c_str(), "tmpfs", MS_RDONLY, "size=4k") != 0)
                ::_exit(kNoNamespace);
        }
        Result r = Vsktrans(args);
        tree.Write("child.out", r.out);
        tree.Write("child.err", r.err);
        ::_exit(r.status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return {-1, "", "the child ended by a signal"};
    return {WEXITSTATUS(status), std::filesystem::exists(out) ? tree.Read("child.out") : "",
            std::filesystem::exists(err) ? tree.Read("child.err") : ""};
}

// A button whose translation fits: with its fonts, the gate passes.
class CheckWithoutFonts : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Write("inst/MAIN.DFM", formfile::TextToFormFile("object MainForm: TMainForm\r\n"
                                                             "  object Ok: TButton\r\n    Width = 75\r\n"
                                                             "    Height = 25\r\n    Caption = 'OK'\r\n  end\r\nend\r\n"));
        tree.Write("VSKLANG.TST", "[MainForm]\r\nOk.Caption=Ja\r\n");
    }
    test::TempTree tree;
};

constexpr const char* kNote = "vsktrans check: the texts' widths are not measured: ";

TEST_F(CheckWithoutFonts, AGateOnWidthsFailsWhereNoWidthIsMeasured) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to hide the fonts in a mount namespace of its own";
    const std::string language = tree.Path("VSKLANG.TST"), folder = tree.Path("inst");
    {
        // The fonts present: the translation fits, the gate passes.
        Result r = Vsktrans({"check", "--fail-on", "overflow", language, folder});
        ASSERT_EQ(r.status, kSuccess) << r.err;
        ASSERT_EQ(r.err.find(kNote), std::string::npos) << r.err;
    }
    struct Case {
        std::vector<std::string> options;
        int status;
        const char* why;  // on standard error beside the note; null for none
    } cases[] = {
        {{}, kSuccess, nullptr},
        {{"--json"}, kSuccess, nullptr},
        {{"--fail-on", "accelerator,placeholders"}, kSuccess, nullptr},
        {{"--fail-on", "overflow"}, kFailure, "--fail-on overflow fails: the texts' widths could not be measured"},
        {{"--fail-on=crowded"}, kFailure, "--fail-on crowded fails: the texts' widths could not be measured"},
        {{"--json", "--fail-on", "placeholders,overflow"}, kFailure, "--fail-on overflow fails"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"check"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(language);
        args.push_back(folder);
        SCOPED_TRACE(::testing::PrintToString(c.options));
        Result r = WithoutFonts(tree, args);
        if (r.status == kNoNamespace) GTEST_SKIP() << "the machine gives no mount namespace to hide the fonts in";
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(kNote), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Cannot open file"), std::string::npos) << "names the font it lacks: " << r.err;
        if (c.why)
            EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        else
            EXPECT_EQ(r.err.find("fails"), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("MAIN.DFM"), std::string::npos) << "the report is written all the same: " << r.out;
    }
}

}  // namespace
}  // namespace vsk::cli
