// `vsktrans edit` as a process: its address the first line of standard
// output, served on 127.0.0.1, ended cleanly by a signal, and nothing saved
// that the user did not save (a new language file is not even created).
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "formfile/text_to_form_file.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

struct Ended {
    int status = -1;
    std::string address, err;
};

// Starts vsktrans edit, takes its first line, asks for the page with the
// token, sends `signal` and waits for the end.
// `browserFolder`: put first on PATH, with an xdg-open of the test's own;
// empty: --no-browser.
Ended EditAndSignal(const std::string& languageFile, const std::string& folder, int signal, int& pageStatus,
                    const std::string& browserFolder = {}) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        if (browserFolder.empty()) {
            ::execl(VSKTRANS_PATH, VSKTRANS_PATH, "edit", "--no-browser", languageFile.c_str(), folder.c_str(),
                    static_cast<char*>(nullptr));
        } else {
            const char* path = std::getenv("PATH");
            ::setenv("PATH", (browserFolder + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
            ::execl(VSKTRANS_PATH, VSKTRANS_PATH, "edit", languageFile.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Ended e;
    FILE* lines = ::fdopen(out[0], "r");
    char buffer[512];
    if (std::fgets(buffer, sizeof buffer, lines)) e.address = buffer;
    const std::string prefix = "http://127.0.0.1:";
    if (e.address.starts_with(prefix)) {
        const int port = std::stoi(e.address.substr(prefix.size()));
        const std::string query = e.address.substr(e.address.find("/?token="));
        httplib::Client client("127.0.0.1", port);
        httplib::Result r = client.Get(query.substr(0, query.find('\n')).c_str());
        pageStatus = r ? r->status : 0;
    }
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    e.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ssize_t n;
    while ((n = ::read(err[0], buffer, sizeof buffer)) > 0) e.err.append(buffer, static_cast<std::size_t>(n));
    ::close(err[0]);
    std::fclose(lines);
    return e;
}

TEST(EditProcess, PrintsItsAddressFirstAndEndsCleanlyOnASignalSavingNothing) {
    test::TempTree tree;
    tree.Write("inst/F.DFM", formfile::TextToFormFile("object F: TForm\r\n  Caption = 'F'\r\nend\r\n"));
    const std::string kept = "; mine\r\n[F]\r\nF.Caption=Eff\r\n";
    tree.Write("VSKLANG.GER", kept);
    for (int signal : {SIGINT, SIGTERM}) {
        int page = 0;
        const Ended e = EditAndSignal(tree.Path("VSKLANG.GER"), tree.Path("inst"), signal, page);
        EXPECT_TRUE(e.address.starts_with("http://127.0.0.1:")) << e.address << e.err;
        EXPECT_NE(e.address.find("/?token="), std::string::npos) << e.address;
        EXPECT_EQ(page, 303) << "the token's address sets the cookie";
        EXPECT_EQ(e.status, 0) << e.err;
        EXPECT_NE(e.err.find(signal == SIGINT ? "ended on SIGINT" : "ended on SIGTERM"), std::string::npos) << e.err;
        EXPECT_EQ(platform::ReadWholeFile(tree.Path("VSKLANG.GER")), kept);
    }
    int page = 0;
    const Ended fresh = EditAndSignal(tree.Path("VSKLANG.NEW"), tree.Path("inst"), SIGTERM, page);
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_NE(fresh.err.find("a new language file is started from the template"), std::string::npos) << fresh.err;
    EXPECT_FALSE(platform::FileExists(tree.Path("VSKLANG.NEW")));
}

TEST(EditProcess, OpensItsAddressWithXdgOpen) {
    test::TempTree tree;
    tree.Write("inst/F.DFM", formfile::TextToFormFile("object F: TForm\r\n  Caption = 'F'\r\nend\r\n"));
    tree.Write("VSKLANG.GER", "[F]\r\n");
    tree.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n");
    std::filesystem::permissions(tree.Path("bin/xdg-open"), std::filesystem::perms::owner_all);
    int page = 0;
    const Ended e = EditAndSignal(tree.Path("VSKLANG.GER"), tree.Path("inst"), SIGTERM, page, tree.Path("bin"));
    EXPECT_EQ(e.status, 0) << e.err;
    // The browser was started before the page was asked for; it has ended.
    ASSERT_TRUE(platform::FileExists(tree.Path("bin/opened"))) << e.err;
    EXPECT_EQ(platform::ReadWholeFile(tree.Path("bin/opened")) + "\n", e.address);
}

}  // namespace
}  // namespace vsk::cli
