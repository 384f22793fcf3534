// Ctrl-C or SIGTERM during `vsktrans run`: the form in hand is finished, the
// temporary files are removed, no replacement is left half-done, and the
// command says so and fails.
#include <gtest/gtest.h>

#ifdef _WIN32
TEST(RunInterrupted, TheFormInHandIsFinishedAndNothingIsLeftBehind) {
    GTEST_SKIP() << "not on Windows: the console control event cannot be sent to a child under Wine's headless console";
}
TEST(RunInterrupted, AClosedTerminalOrAQuitEndsItTheSameWay) {
    GTEST_SKIP() << "not on Windows: there are no POSIX signals";
}
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "cli/form_tree.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> Files(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = platform::ReadWholeFile(e.path().string());
    return files;
}

struct Finished {
    int status = 0;
    std::string err;
};

// `vsktrans run` with its standard output into a pipe of one page that
// nobody reads until `signal` has been sent: the run cannot finish before,
// so the signal always meets it midway.
Finished RunAndSignal(const std::string& languageFile, const std::string& folder, int signal) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
#ifdef F_SETPIPE_SZ
    ::fcntl(out[1], F_SETPIPE_SZ, 4096);
#endif
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        ::execl(VSKTRANS_PATH, VSKTRANS_PATH, "run", languageFile.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // Enough for the run to fill the pipe and wait on it; if it has not got
    // that far, the signal still comes before its end.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid, signal);
    char buffer[4096];
    while (::read(out[0], buffer, sizeof buffer) > 0) {
    }
    Finished f;
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) f.err.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::close(err[0]);
    ::waitpid(pid, &f.status, 0);
    return f;
}

// A tree of forms, and what a complete run makes of it.
class RunInterrupted : public ::testing::Test {
protected:
    void SetUp() override {
        treeSpec.folder = work.Path("pristine-with-a-long-name-so-that-the-lines-fill-the-pipe-sooner");
        treeSpec.languageFile = work.Path("VSKLANG.TST");
        treeSpec.forms = 200;
        treeSpec.formsPerFolder = 10;
        MakeFormTree(treeSpec);
        oldForms = Files(treeSpec.folder);

        const std::string full = work.Path("full");
        fs::copy(treeSpec.folder, full, fs::copy_options::recursive);
        Finished complete = RunAndSignal(treeSpec.languageFile, full, 0);  // signal 0: nothing sent
        ASSERT_TRUE(WIFEXITED(complete.status) && WEXITSTATUS(complete.status) == 0) << complete.err;
        newForms = Files(full);
    }

    // A run on a fresh copy of the tree, stopped by `signal` midway.
    void ExpectStoppedCleanly(int signal, const std::string& name) {
        SCOPED_TRACE(name);
        const std::string tree = work.Path(std::to_string(signal));
        fs::copy(treeSpec.folder, tree, fs::copy_options::recursive);
        Finished f = RunAndSignal(treeSpec.languageFile, tree, signal);
        ASSERT_TRUE(WIFEXITED(f.status)) << "ended by the signal itself";
        // 128 + the signal, as shells report it (130 after Ctrl-C).
        EXPECT_EQ(WEXITSTATUS(f.status), 128 + signal);
        EXPECT_NE(f.err.find("vsktrans run: stopped by " + name), std::string::npos) << f.err;
        int translated = 0, untouched = 0;
        const auto now = Files(tree);
        EXPECT_EQ(now.size(), oldForms.size()) << "no temporary file, no replacement left";
        for (const auto& [file, content] : now) {
            ASSERT_TRUE(oldForms.count(file)) << file;
            const bool isOld = content == oldForms.at(file), isNew = content == newForms.at(file);
            EXPECT_TRUE(isOld || isNew) << file;
            translated += !isOld;
            untouched += isOld && !isNew;
        }
        EXPECT_GT(translated, 0);
        EXPECT_GT(untouched, 0) << "stopped midway";
    }

    test::TempTree work;
    FormTreeSpec treeSpec;
    std::map<std::string, std::string> oldForms, newForms;
};

TEST_F(RunInterrupted, TheFormInHandIsFinishedAndNothingIsLeftBehind) {
    for (int signal : {SIGINT, SIGTERM}) ExpectStoppedCleanly(signal, signal == SIGINT ? "SIGINT" : "SIGTERM");
}

// The terminal the run was started from closes (an administrator's remote
// session drops), or Ctrl-\ is pressed: the same as SIGTERM.
TEST_F(RunInterrupted, AClosedTerminalOrAQuitEndsItTheSameWay) {
    ExpectStoppedCleanly(SIGHUP, "SIGHUP");
    ExpectStoppedCleanly(SIGQUIT, "SIGQUIT");
}

}  // namespace
}  // namespace vsk::cli
#endif
