// The reason a user without the right to a file or folder is given: the
// system's own words after the file, as coreutils gives them. Root passes
// every permission, so as root the command runs as "nobody" in a child.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/in_process.h"
#include "formfile/text_to_form_file.h"
#include "platform/test_tree.h"
#include "platform/test_unprivileged_user.h"

namespace vsk::cli {
namespace {

// The command as a user without root's rights runs it: this process where it
// is no root's, else a child that has become "nobody" and hands back what it
// said through a pipe.
Result VsktransUnprivileged(const std::vector<std::string>& args) {
    if (::geteuid() != 0) return Vsktrans(args);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {-1, "", "no pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        if (!test::BecomeNobody()) ::_exit(3);
        const Result r = Vsktrans(args);
        const std::string said = std::to_string(r.status) + "\n" + r.err;
        for (std::size_t done = 0; done < said.size();) {
            const ssize_t n = ::write(pipeEnds[1], said.data() + done, said.size() - done);
            if (n <= 0) ::_exit(4);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, "", "the unprivileged child failed"};
    const std::size_t end = said.find('\n');
    return {std::stoi(said.substr(0, end)), "", said.substr(end + 1)};
}

TEST(FailureReasons, NoRightToAFileOrFolderIsSaidAsTheSystemSaysIt) {
    if (::geteuid() == 0) {
        const std::string why = test::WhyNoUnprivilegedUser("the test");
        if (!why.empty()) GTEST_SKIP() << why;
    }
    test::TempTree tree;
    ::chmod(tree.Root().c_str(), 0755);
    const std::string text = "object F: TF\r\n  Caption = 'Open'\r\nend\r\n";
    tree.Write("closed/F.DFM", formfile::TextToFormFile(text));
    tree.Write("readonly/F.DFM", formfile::TextToFormFile(text));
    tree.Write("VSKLANG.GER", "[F]\r\nF.Caption=Offen\r\n");
    tree.Write("out/.keep", "");
    ::chmod(tree.Path("closed/F.DFM").c_str(), 0);
    ::chmod(tree.Path("closed").c_str(), 0755);
    ::chmod(tree.Path("readonly").c_str(), 0555);
    ::chmod(tree.Path("readonly/F.DFM").c_str(), 0644);
    ::chmod(tree.Path("out").c_str(), 0777);
    ::chmod(tree.Path("VSKLANG.GER").c_str(), 0644);
    const std::string denied = std::strerror(EACCES);
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string err;  // its first line
    } cases[] = {
        {"a form file nobody may read",
         {"totext", tree.Path("closed/F.DFM"), tree.Path("out/F.txt")},
         "Cannot open file " + tree.Path("closed/F.DFM") + ": " + denied + "."},
        {"a folder nobody may write",
         {"run", tree.Path("VSKLANG.GER"), tree.Path("readonly")},
         "Cannot create file " + tree.Path("readonly/$TEMP.$$$") + ": " + denied + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = VsktransUnprivileged(c.args);
        EXPECT_EQ(r.status, kFailure) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // Removable again by a user who is no root.
    ::chmod(tree.Path("readonly").c_str(), 0755);
    ::chmod(tree.Path("closed/F.DFM").c_str(), 0644);
}

}  // namespace
}  // namespace vsk::cli
