// A run made by root over a folder that an unprivileged user may write, and
// that user acting against it at the worst moments. The moments are made
// certain by the fault-injecting file layer, which lets the test act just
// before a chosen call of the run reaches the file system; the user's acts
// are made by a child process that has given up root for "nobody".
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/run.h"
#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/failing_file_system.h"
#include "platform/files.h"
#include "platform/test_tree.h"
#include "platform/test_unprivileged_user.h"

namespace vsk::engine {
namespace {

namespace fs = std::filesystem;

const std::string kCorpus = VSK_SHARED_DIR "/corpus/binary/";
const char* const kForm = "MarcoDelphiBooks__MasteringDelphi3__ABOUT.DFM";

class Quiet : public RunObserver {
public:
    void ShowLanguageFile(const std::string&) override {}
    void ShowFormFile(const std::string&) override {}
    void ProcessPendingEvents() override {}
    void LanguageFileNotFound() override {}
};

using test::AsNobody;

std::string WhyNoUnprivilegedUser() { return test::WhyNoUnprivilegedUser("a run of root's"); }

std::string TextOf(const std::string& form) { return formfile::FormFileToText(form); }

// A form's text with its caption set to `caption`, as a form file.
std::string WithCaption(const std::string& form, const std::string& caption) {
    std::string text = TextOf(form);
    auto at = text.find("Caption = '");
    auto end = text.find("'\r\n", at + 11);
    return formfile::TextToFormFile(text.substr(0, at + 11) + caption + text.substr(end));
}

// The utility's folder, writable by every user, as root runs the utility in
// it: a form of root's at the top, "shared/" that every user may write with
// the user's own folder "shared/mine/" in it holding a form, and "private/",
// root's alone, with a form. Outside the tree a folder of root's alone
// holds a form and the leftover of a replacement: nothing there may change.
class AttackedRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = WhyNoUnprivilegedUser(); !why.empty()) GTEST_SKIP() << why;
        if (!fs::exists(kCorpus + kForm)) GTEST_SKIP() << "corpus not found at " << kCorpus;
        form = platform::ReadWholeFile(kCorpus + kForm);
        std::string text = TextOf(form);
        std::string first = text.substr(0, text.find('\r'));
        std::string name = first.substr(first.find(' ') + 1, first.find(':') - first.find(' ') - 1);
        tree.Write("VSKLANG.TST", "[" + name + "]\r\n" + name + ".Caption=Translated by root\r\n");
        tree.Write("TOP.DFM", form);
        tree.Write("private/ABOUT.DFM", form);
        tree.Write("shared/mine/ABOUT.DFM", WithCaption(form, "the form of the user"));
        outside.Write("ABOUT.DFM", WithCaption(form, "a form of root elsewhere"));
        outside.Write("KEEP.DFM.vsknew-0123456789", "root's file elsewhere");
        ::chmod(tree.Root().c_str(), 0777);
        ::chmod(tree.Path("shared").c_str(), 0777);
        test::GiveToNobody(tree.Path("shared/mine"));
        test::GiveToNobody(tree.Path("shared/mine/ABOUT.DFM"));
        ::chmod(outside.Root().c_str(), 0755);
        outsideBefore = Snapshot(outside.Root());
        settings.tempFolder = tree.Root();
        settings.files = &files;
    }

    // Every file below `root` with its content.
    static std::map<std::string, std::string> Snapshot(const std::string& root) {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file()) files[e.path().string()] = platform::ReadWholeFile(e.path().string());
        return files;
    }

    bool TranslatedByRoot(const std::string& relative) const {
        return TextOf(tree.Read(relative)).find("Caption = 'Translated by root'") != std::string::npos;
    }

    RunResult Run() { return RunTranslation(tree.Path("VSKLANG.TST"), tree.Root(), settings, observer); }

    test::TempTree tree, outside;
    std::string form;
    std::map<std::string, std::string> outsideBefore;
    platform::FailingFileSystem files;
    RunSettings settings;
    Quiet observer;
    bool acted = false;
};

// The user swaps their folder for a link to root's folder elsewhere, at
// each step of the sequence on their form, and before the walk lists it.
class FolderSwappedForALink : public AttackedRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(FolderSwappedForALink, StopsTheRunAndNothingOutsideChanges) {
    const std::string mine = tree.Path("shared/mine/");
    const std::string form = mine + "ABOUT.DFM";
    const std::string moments[] = {"list " + mine, "open " + form, "create " + tree.Path("$TEMP.$$$"),
                                   "replace " + form, "commit " + form};
    const std::string call = moments[std::stoi(GetParam())];
    // Only the moments on the user's form count: the first form is root's.
    int seen = 0;
    files.BeforeEachCall([&](const std::string& c) {
        if (c == "open " + form) ++seen;
        bool onMine = c.rfind("list ", 0) == 0 || seen > 0;
        if (c != call || !onMine || acted) return;
        acted = AsNobody([&] {
            fs::rename(tree.Path("shared/mine"), tree.Path("shared/mine.old"));
            fs::create_directory_symlink(outside.Root(), tree.Path("shared/mine"));
        });
    });
    try {
        Run();
        FAIL() << "the run completed";
    } catch (const EFolderChanged& e) {
        EXPECT_EQ(e.Message(), "The folder " + mine + " was moved or replaced during the translation");
    }
    EXPECT_TRUE(acted) << "the user could not swap the folder";
    EXPECT_EQ(Snapshot(outside.Root()), outsideBefore) << "nothing outside the tree is read into it or written";
    EXPECT_FALSE(fs::exists(tree.Path("$TEMP.$$$")));
}

const char* const kMomentNames[] = {"BeforeTheListing", "BeforeTheFormIsOpened", "BeforeTheTextIsWritten",
                                    "BeforeTheNewFileIsMade", "BeforeTheRename"};

std::string MomentName(const ::testing::TestParamInfo<const char*>& info) {
    return kMomentNames[std::stoi(info.param)];
}

INSTANTIATE_TEST_SUITE_P(AtEachStep, FolderSwappedForALink, ::testing::Values("0", "1", "2", "3", "4"), MomentName);

// The user renames a text of their own over a temporary file between its
// writing and its reading: root's forms in the folder the user cannot
// write must come out as root's translation, never as the user's text.
class TemporaryFileSwapped : public AttackedRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(TemporaryFileSwapped, TheRunReadsWhatItWrote) {
    const std::string temp = tree.Path(GetParam());
    std::string current;
    files.BeforeEachCall([&](const std::string& c) {
        if (c.rfind("open ", 0) == 0) current = c.substr(5);
        if (c != "readback " + temp || current != tree.Path("private/ABOUT.DFM") || acted) return;
        // Either file holds a form's text; the user's is a text of their own.
        acted = AsNobody([&] {
            std::string planted = tree.Path("planted");
            std::string text = TextOf(WithCaption(form, "text of the user"));
            text.insert(text.find("\r\n") + 2, "  Tag = 4242\r\n");  // kept by any translation
            std::ofstream(planted, std::ios::binary) << text;
            fs::rename(planted, temp);
        });
    });
    ASSERT_EQ(Run(), RunResult::Completed);
    EXPECT_TRUE(acted) << "the user could not put a file over " << temp;
    EXPECT_TRUE(TranslatedByRoot("TOP.DFM"));
    // The same form, translated by the same run, unattacked.
    EXPECT_EQ(tree.Read("private/ABOUT.DFM"), tree.Read("TOP.DFM"));
    EXPECT_FALSE(fs::exists(temp));
}

INSTANTIATE_TEST_SUITE_P(EachTemporaryFile, TemporaryFileSwapped, ::testing::Values("$TEMP.$$$", "$TEMP2.$$$"),
                         [](const auto& info) { return std::string(info.param[5] == '2' ? "Translated" : "Text"); });

TEST_F(AttackedRun, TemporaryFilesAreRootsAloneWhileTheRunWorks) {
    bool checked = false;
    files.BeforeEachCall([&](const std::string& c) {
        if (c != "readback " + tree.Path("$TEMP2.$$$") || checked) return;
        checked = true;
        for (const char* name : {"$TEMP.$$$", "$TEMP2.$$$"}) {
            struct stat st{};
            ASSERT_EQ(::lstat(tree.Path(name).c_str(), &st), 0) << name;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
            EXPECT_EQ(st.st_uid, 0u) << name;
            std::string path = tree.Path(name);
            EXPECT_FALSE(AsNobody([&] {
                std::ifstream in(path, std::ios::binary);
                if (!in) throw std::runtime_error("cannot read");
            })) << "the user reads " << name;
        }
    });
    ASSERT_EQ(Run(), RunResult::Completed);
    EXPECT_TRUE(checked);
}

TEST_F(AttackedRun, AFailedRunLeavesNoTextOfAFormBehind) {
    ::chmod(tree.Path("private/ABOUT.DFM").c_str(), 0600);  // only root may read it
    files.FailCommit(tree.Path("private/ABOUT.DFM"));
    EXPECT_THROW(Run(), EInOutError);
    EXPECT_FALSE(fs::exists(tree.Path("$TEMP.$$$")));
    EXPECT_FALSE(fs::exists(tree.Path("$TEMP2.$$$")));
}

// An access list (the user "nobody" may read and write, the owning group
// only read, the mask allows writing) and an attribute of the user's space.
TEST_F(AttackedRun, ReplacedFormKeepsOwnerModeAccessListAndAttributes) {
    const std::string path = tree.Path("private/ABOUT.DFM");
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, 0), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    const Entry entries[] = {{0x01, 6, ~0u}, {0x02, 6, nobody->pw_uid}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 0, ~0u}};
    std::string acl("\x02\0\0\0", 4);
    for (const Entry& e : entries) acl.append(reinterpret_cast<const char*>(&e), sizeof e);
    if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "no access lists on this file system: " << std::strerror(errno);
    if (::setxattr(path.c_str(), "user.vesko", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system: " << std::strerror(errno);
    struct stat before{};
    ::stat(path.c_str(), &before);

    ASSERT_EQ(Run(), RunResult::Completed);
    ASSERT_TRUE(TranslatedByRoot("private/ABOUT.DFM"));
    struct stat after{};
    ::stat(path.c_str(), &after);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file was put in place";
    EXPECT_EQ(after.st_uid, nobody->pw_uid);
    EXPECT_EQ(after.st_gid, 0u);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    char value[256];
    ssize_t n = ::getxattr(path.c_str(), "system.posix_acl_access", value, sizeof value);
    EXPECT_EQ(std::string(value, n > 0 ? static_cast<std::size_t>(n) : 0), acl) << "the access list, mask and all";
    n = ::getxattr(path.c_str(), "user.vesko", value, sizeof value);
    EXPECT_EQ(std::string(value, n > 0 ? static_cast<std::size_t>(n) : 0), "kept");
}

// The user locks the folder (anyone who may open it may): every run there is
// refused while the lock is held, and the refusal names the user's process
// as the holder, so that the administrator knows whom to ask.
TEST_F(AttackedRun, AFolderLockedByAUserRefusesTheRunAndNamesTheUser) {
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const std::string root = tree.Root();
    pid_t holder = ::fork();
    if (holder == 0) {
        ::close(ready[0]);
        ::close(done[1]);  // else its end never comes
        if (!test::BecomeNobody()) ::_exit(2);
        int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
        char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        if (::write(ready[1], &ok, 1) != 1) ::_exit(3);
        char end;
        static_cast<void>(::read(done[0], &end, 1));  // until the test is done
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char ok = 'n';
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    const auto before = Snapshot(tree.Root());
    EXPECT_EQ(ok, 'y') << "the user could not lock the folder";
    try {
        if (ok == 'y') {
            Run();
            ADD_FAILURE() << "the run completed";
        }
    } catch (const EFolderInUse& e) {
        EXPECT_EQ(e.Message(), "Another translation run is working in " + root.substr(0, root.size() - 1));
        EXPECT_EQ(e.reason, "process " + std::to_string(holder) + " (engine_tests) of user nobody");
    }
    ::close(done[1]);
    ::close(ready[0]);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(Snapshot(tree.Root()), before) << "refused before anything is touched";
    EXPECT_EQ(Run(), RunResult::Completed) << "the lock gone, the run goes through";
}

// An access list in its extended attribute's form: entries of (tag,
// permissions, id), the id ~0 for the entries without one.
struct AclEntry {
    std::uint16_t tag, perm;
    std::uint32_t id;
};

std::string AccessList(std::initializer_list<AclEntry> entries) {
    std::string acl("\x02\0\0\0", 4);
    for (const AclEntry& e : entries) acl.append(reinterpret_cast<const char*>(&e), sizeof e);
    return acl;
}

std::string AccessListOf(const std::string& path) {
    char value[256];
    ssize_t n = ::getxattr(path.c_str(), "system.posix_acl_access", value, sizeof value);
    return n > 0 ? std::string(value, static_cast<std::size_t>(n)) : std::string();
}

// The user's own folder gets a default access list granting the user read
// and write, and a form of root's (no access list, or one of its own) is
// moved into it. The new form must carry exactly the old one's access list
// and mode, never what the folder hands to new files.
struct InheritedAcl {
    const char* name;
    mode_t mode;
    bool ownList;  // the form carries an access list of its own: the owning group may write
};

class FolderDefaultAccessList : public AttackedRun, public ::testing::WithParamInterface<InheritedAcl> {};

TEST_P(FolderDefaultAccessList, NewFormCarriesOnlyTheOldFormsAccessList) {
    const InheritedAcl& c = GetParam();
    const passwd* nobody = ::getpwnam("nobody");
    const std::string folder = tree.Path("shared/mine"), path = tree.Path("shared/mine/ROOTS.DFM");
    const std::string defaults =
        AccessList({{0x01, 7, ~0u}, {0x02, 6, nobody->pw_uid}, {0x04, 5, ~0u}, {0x10, 7, ~0u}, {0x20, 5, ~0u}});
    const bool set = AsNobody([&] {
        if (::setxattr(folder.c_str(), "system.posix_acl_default", defaults.data(), defaults.size(), 0) != 0)
            throw std::runtime_error(std::strerror(errno));
    });
    if (!set) GTEST_SKIP() << "no default access lists on this file system";
    tree.Write("shared/mine/ROOTS.DFM", form);  // root's, as moved in
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    // What the folder gives a new file here, for a file made by root now.
    ASSERT_NE(AccessListOf(path), "") << "the folder hands its list to new files";
    ASSERT_EQ(::removexattr(path.c_str(), "system.posix_acl_access"), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    std::string own;
    if (c.ownList) {
        own = AccessList({{0x01, 6, ~0u}, {0x04, 6, ~0u}, {0x10, 6, ~0u}, {0x20, 0, ~0u}});
        ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", own.data(), own.size(), 0), 0);
    }
    struct stat before{};
    ::stat(path.c_str(), &before);
    auto userReads = [&] {
        return AsNobody([&] {
            std::ifstream in(path, std::ios::binary);
            if (!in || in.get() == EOF) throw std::runtime_error("cannot read");
        });
    };
    ASSERT_FALSE(userReads()) << "closed to the user before";

    ASSERT_EQ(Run(), RunResult::Completed);
    ASSERT_TRUE(TranslatedByRoot("shared/mine/ROOTS.DFM"));
    struct stat after{};
    ::stat(path.c_str(), &after);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file was put in place";
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(AccessListOf(path), own);
    EXPECT_FALSE(userReads()) << "the user reads root's form";
    EXPECT_FALSE(AsNobody([&] {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        if (!(out << "x").flush()) throw std::runtime_error("cannot write");
    })) << "the user writes root's form";
}

INSTANTIATE_TEST_SUITE_P(EachForm, FolderDefaultAccessList,
                         ::testing::Values(InheritedAcl{"Mode0640", 0640, false}, InheritedAcl{"Mode0660", 0660, false},
                                           InheritedAcl{"OwnListGroupWrites", 0660, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vsk::engine
