// Kills `vsktrans run` at random moments and checks that no form file is ever
// left half-written: each holds exactly its old or its new content, and the
// next run completes. Set VSK_KILL_SEED to repeat a failing sequence.
#include <gtest/gtest.h>

#ifdef _WIN32
TEST(RunKilled, EveryFormFileHoldsItsOldOrItsNewContent) {
    GTEST_SKIP() << "not on Windows: killing a run at random moments is done with POSIX processes and signals";
}
#else
#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "cli/form_tree.h"
#include "platform/file_system.h"
#include "platform/files.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kCorpus = VSK_SHARED_DIR "/corpus/binary";

std::map<std::string, std::string> FormFiles(const fs::path& root) {
    std::map<std::string, std::string> forms;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() != ".TST")
            forms[fs::relative(e.path(), root).string()] = platform::ReadWholeFile(e.path().string());
    return forms;
}

// Starts `vsktrans run` on `folder`, output dropped (or its messages kept
// in the file `errors`).
pid_t StartRun(const std::string& languageFile, const std::string& folder, const std::string& errors = "") {
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(errors.empty() ? null : ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        ::execl(VSKTRANS_PATH, VSKTRANS_PATH, "run", languageFile.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

bool CompletedNormally(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

TEST(RunKilled, EveryFormFileHoldsItsOldOrItsNewContent) {
    if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "corpus not found at " << kCorpus;

    std::uint64_t seed = std::random_device{}();
    if (const char* fixed = std::getenv("VSK_KILL_SEED")) seed = std::stoull(fixed);
    std::cout << "kill test seed: " << seed << " (set VSK_KILL_SEED=" << seed << " to repeat)" << std::endl;
    RecordProperty("seed", std::to_string(seed));
    std::mt19937_64 rng(seed);

    // A memory-backed folder where there is one: SIGKILL leaves the page
    // cache alone, so flushing to disk adds nothing here but waiting.
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path work = base / ("vsk-kill-" + std::to_string(::getpid()));
    fs::remove_all(work);
    struct Cleanup {
        fs::path p;
        ~Cleanup() { fs::remove_all(p); }
    } cleanup{work};

    FormTreeSpec treeSpec;
    treeSpec.folder = (work / "pristine").string();
    treeSpec.languageFile = (work / "VSKLANG.TST").string();
    treeSpec.forms = 120;
    treeSpec.formsPerFolder = 8;
    treeSpec.seed = seed;
    treeSpec.corpusFolder = kCorpus;
    MakeFormTree(treeSpec);
    const auto oldForms = FormFiles(treeSpec.folder);

    // The new content of every form: one complete run on a copy.
    const fs::path tree = work / "tree";
    fs::copy(treeSpec.folder, tree, fs::copy_options::recursive);
    auto start = Clock::now();
    ASSERT_TRUE(CompletedNormally(Wait(StartRun(treeSpec.languageFile, tree.string()))));
    const auto fullRun = Clock::now() - start;
    auto newForms = FormFiles(tree);
    ASSERT_EQ(newForms.size(), oldForms.size());
    int changed = 0;
    for (const auto& [name, content] : oldForms) changed += newForms[name] != content;
    ASSERT_GT(changed, static_cast<int>(oldForms.size()) / 2) << "the language file should change most forms";

    int kills = 0, attempts = 0, midway = 0;
    // The moments lie within a run's time. The first run, measured above,
    // may have been slow (a cold cache, a busy machine): a run that finishes
    // before its kill narrows them, so that a machine under load that later
    // frees up still kills its runs rather than missing most of them.
    std::int64_t longest = std::chrono::duration_cast<std::chrono::microseconds>(fullRun).count();
    while (kills < 55 && attempts < 300) {
        ++attempts;
        fs::remove_all(tree);
        fs::copy(treeSpec.folder, tree, fs::copy_options::recursive);
        std::int64_t delay = std::uniform_int_distribution<std::int64_t>(0, longest)(rng);
        pid_t pid = StartRun(treeSpec.languageFile, tree.string());
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(pid, SIGKILL);
        int status = Wait(pid);
        if (WIFSIGNALED(status))
            ++kills;
        else
            longest = std::max<std::int64_t>(std::min(longest, delay) * 3 / 4, 1000);

        auto now = FormFiles(tree);
        int translated = 0;
        for (const auto& [name, content] : now) {
            std::string_view target;
            if (platform::IsReplacementLeftover(fs::path(name).filename().string(), &target)) continue;
            if (fs::path(name).filename() == "$TEMP.$$$" || fs::path(name).filename() == "$TEMP2.$$$") continue;
            ASSERT_TRUE(oldForms.count(name)) << "unexpected file " << name << " (seed " << seed << ")";
            bool isOld = content == oldForms.at(name), isNew = content == newForms.at(name);
            ASSERT_TRUE(isOld || isNew) << name << " is half-written after a kill at " << delay << " us (seed " << seed
                                        << ")";
            translated += !isOld;
        }
        for (const auto& [name, content] : oldForms)
            ASSERT_TRUE(now.count(name)) << name << " is gone after a kill at " << delay << " us (seed " << seed << ")";

        // The next run completes and cleans up after the killed one.
        ASSERT_TRUE(CompletedNormally(Wait(StartRun(treeSpec.languageFile, tree.string()))))
            << "the run after a kill at " << delay << " us failed (seed " << seed << ")";
        for (const auto& e : fs::recursive_directory_iterator(tree)) {
            std::string name = e.path().filename().string();
            EXPECT_FALSE(platform::IsReplacementLeftover(name)) << e.path() << " stayed";
            EXPECT_NE(name, "$TEMP.$$$");
            EXPECT_NE(name, "$TEMP2.$$$");
        }
        midway += translated > 0 && translated < changed;
    }
    std::cout << kills << " runs killed in " << attempts << " attempts, " << midway
              << " with part of the forms translated; a complete run took "
              << std::chrono::duration_cast<std::chrono::milliseconds>(fullRun).count() << " ms" << std::endl;
    EXPECT_GE(kills, 50);
}

// A second run in another process while one holds the folder: refused at
// once with the reason, the folder as it was; and when the first is done,
// the next goes through.
TEST(RunBesideAnother, IsRefusedAtOnceAndChangesNothing) {
    if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "corpus not found at " << kCorpus;
    fs::path work = fs::temp_directory_path() / ("vsk-beside-" + std::to_string(::getpid()));
    fs::remove_all(work);
    struct Cleanup {
        fs::path p;
        ~Cleanup() { fs::remove_all(p); }
    } cleanup{work};
    FormTreeSpec treeSpec;
    treeSpec.folder = (work / "tree").string();
    treeSpec.languageFile = (work / "VSKLANG.TST").string();
    treeSpec.forms = 6;
    treeSpec.formsPerFolder = 3;
    treeSpec.corpusFolder = kCorpus;
    MakeFormTree(treeSpec);
    const auto before = FormFiles(treeSpec.folder);
    const std::string errors = (work / "errors.txt").string();
    {
        // The first run, as far as the folder can tell.
        auto first = platform::NativeFileSystem().HoldTree(treeSpec.folder, true);
        int status = Wait(StartRun(treeSpec.languageFile, treeSpec.folder, errors));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        // Naming who holds the lock: this test's process.
        EXPECT_EQ(platform::ReadWholeFile(errors), "Another translation run is working in " + treeSpec.folder +
                                                       ".\nvsktrans run: the folder's lock is held by process " +
                                                       std::to_string(::getpid()) + " (cli_tests) of user " +
                                                       ::getpwuid(::getuid())->pw_name + "\n");
        EXPECT_EQ(FormFiles(treeSpec.folder), before);
    }
    EXPECT_TRUE(CompletedNormally(Wait(StartRun(treeSpec.languageFile, treeSpec.folder))));
    EXPECT_NE(FormFiles(treeSpec.folder), before);
}

}  // namespace
}  // namespace vsk::cli
#endif
