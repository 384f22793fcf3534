/*
 * Checks the POSIX side of the file services on real files, links, pipes and folders made in
 * temporary trees. Refusals are caught with MessageOf and compared by their full message, and the
 * tree is then read back to show that nothing else was touched. Scratch and replacement files live
 * in inner scopes where their destructor is part of what is tested, so the scope must end before
 * the folder is looked at. Some tests depend on the user or the file system and skip themselves
 * where the setup cannot work.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::platform {
namespace {

namespace fs = std::filesystem;

// Uses lstat, so a link would give its own bits and not its target's. The mask drops the file
// type, which lets callers compare with plain octal such as 0640. A failed lstat is recorded as a
// test failure and gives 0, as the structure starts zeroed.
mode_t ModeOf(const std::string& path) {
    struct stat st{};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The directory iterator gives no fixed order, hence the sort. Dot names and temporary names are
// included, so comparing the whole list also catches a replacement file left behind.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// E is named by the caller and F deduced. Only E is caught: an exception of another type passes
// through and fails the test. When nothing is thrown, the returned text matches no expected
// message, so the comparison fails readably.
template <typename E, typename F>
std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

TEST(ListFolder, GivesNamesWithTheirKindsAndMarksDotNamesHidden) {
    test::TempTree tree;
    tree.Write("plain.DFM", "x");
    tree.Write(".dot", "x");
    tree.Write("dir/x", "x");
    fs::create_symlink(tree.Path("plain.DFM"), tree.Path("link.DFM"));
    fs::create_directory_symlink(tree.Path("dir"), tree.Path("dirlink"));
    ASSERT_EQ(::mkfifo(tree.Path("fifo").c_str(), 0644), 0);
    std::map<std::string, FolderEntry> byName;
    for (const FolderEntry& e : ListFolder(tree.Root(), Links::Follow)) byName[e.name] = e;
    // Must stop the test here: the lookups by operator[] below would quietly insert an empty entry
    // for a missing name, and that would satisfy the all-false row. Six are the names made
    // directly in the root; dir/x does not count, as the listing does not descend.
    ASSERT_EQ(byName.size(), 6u);  // no "." and ".."
    // A link is reported as a link alone, even when it leads to a folder, so a caller that
    // descends into directories does not walk through it. The pipe comes out as a system entry.
    struct Row {
        const char* name;
        bool directory, hidden, system, link;
    } rows[] = {
        {"plain.DFM", false, false, false, false}, {".dot", false, true, false, false},
        {"dir", true, false, false, false},        {"link.DFM", false, false, false, true},
        {"dirlink", false, false, false, true},    {"fifo", false, false, true, false},
    };
    for (const Row& r : rows) {
        const FolderEntry& e = byName[r.name];
        EXPECT_EQ(e.directory, r.directory) << r.name;
        EXPECT_EQ(e.hidden, r.hidden) << r.name;
        EXPECT_EQ(e.system, r.system) << r.name;
        EXPECT_EQ(e.link, r.link) << r.name;
    }
}

TEST(ListFolder, MissingFolderOrRefusedLinkYieldsNothing) {
    test::TempTree tree;
    tree.Write("dir/x", "x");
    fs::create_directory_symlink(tree.Path("dir"), tree.Path("dirlink"));
    EXPECT_TRUE(ListFolder(tree.Path("missing/"), Links::Follow).empty());
    EXPECT_TRUE(ListFolder(tree.Path("dir/x/"), Links::Follow).empty());  // a file
    // With the slash left on, the kernel would follow the link in spite of O_NOFOLLOW. ListFolder
    // strips it first, so the open meets the link itself and fails.
    EXPECT_TRUE(ListFolder(tree.Path("dirlink/"), Links::Refuse).empty());
    EXPECT_EQ(ListFolder(tree.Path("dirlink/"), Links::Follow).size(), 1u);
}

TEST(InputFile, RefusesLinksWhenAskedAndAnythingButRegularFiles) {
    test::TempTree tree;
    tree.Write("f.DFM", "content");
    fs::create_symlink(tree.Path("f.DFM"), tree.Path("l.DFM"));
    ASSERT_EQ(::mkfifo(tree.Path("p.DFM").c_str(), 0644), 0);  // would block a plain open
    tree.Write("d.DFM/x", "x");
    EXPECT_EQ(MessageOf<EFOpenError>([&] { InputFile f(tree.Path("l.DFM"), Links::Refuse); }),
              "Cannot open file " + tree.Path("l.DFM"));
    // These fail at different points: the pipe and the folder do open and are turned away by the
    // fstat check, while the missing name already fails in open. The message is the same for all,
    // without the reason.
    for (const char* name : {"p.DFM", "d.DFM", "missing.DFM"})
        EXPECT_EQ(MessageOf<EFOpenError>([&] { InputFile f(tree.Path(name), Links::Refuse); }),
                  "Cannot open file " + tree.Path(name));
    EXPECT_EQ(ReadWholeFile(tree.Path("l.DFM")), "content");  // followed where allowed
}

TEST(OutputFile, ScratchFileIsMadeAnewButNeverThroughALinkOrIntoAnotherFile) {
    test::TempTree tree;
    tree.Write("victim", "keep me");
    // Longer than what is written next, so that any old bytes left after "new" would show.
    tree.Write("$TEMP.$$$", "old data of the last form, longer than the new");
    {
        OutputFile f(tree.Path("$TEMP.$$$"), Links::Refuse);
        f.Write("new");
        f.Close();
    }
    EXPECT_EQ(tree.Read("$TEMP.$$$"), "new");

    // A second name of another file: that file is left as it is.
    fs::create_hard_link(tree.Path("victim"), tree.Path("hard.$$$"));
    {
        // Only the name hard.$$$ is unlinked, and the exclusive creation then makes a separate
        // file under it. Truncating in place would have emptied victim too, as both names share
        // one file.
        OutputFile f(tree.Path("hard.$$$"), Links::Refuse);
        f.Write("scratch");
    }
    EXPECT_EQ(tree.Read("hard.$$$"), "scratch");
    EXPECT_EQ(tree.Read("victim"), "keep me");

    fs::create_symlink(tree.Path("victim"), tree.Path("link.$$$"));
    // A plain creating open would go through this link and make "nowhere"; the check further down
    // shows that it did not.
    fs::create_symlink(tree.Path("nowhere"), tree.Path("dangling.$$$"));
    ASSERT_EQ(::mkfifo(tree.Path("fifo.$$$").c_str(), 0644), 0);
    tree.Write("dir.$$$/x", "x");
    for (const char* name : {"link.$$$", "dangling.$$$", "fifo.$$$", "dir.$$$"})
        EXPECT_EQ(MessageOf<EFCreateError>([&] { OutputFile f(tree.Path(name), Links::Refuse); }),
                  "Cannot create file " + tree.Path(name));
    EXPECT_EQ(tree.Read("victim"), "keep me");
    EXPECT_FALSE(tree.Exists("nowhere"));
    EXPECT_TRUE(fs::is_symlink(tree.Path("link.$$$")));
}

TEST(ReplacementFile, CommitPutsTheNewContentInPlaceKeepingPermissionBits) {
    test::TempTree tree;
    tree.Write("F.DFM", "old");
    ::chmod(tree.Path("F.DFM").c_str(), 0640);
    {
        ReplacementFile r(tree.Path("F.DFM"));
        r.Write("new content");
        EXPECT_EQ(tree.Read("F.DFM"), "old");  // untouched until the commit
        EXPECT_TRUE(IsReplacementLeftover(fs::path(r.Path()).filename().string()));
        r.Commit();
    }
    EXPECT_EQ(tree.Read("F.DFM"), "new content");
    // The temporary file is created with 0600, so 0640 here shows that the target's bits were
    // copied to it before the rename.
    EXPECT_EQ(ModeOf(tree.Path("F.DFM")), 0640u);
    EXPECT_EQ(Names(tree.Root()), (std::vector<std::string>{"F.DFM"}));
}

// The folder's default access list grants another user reading and writing
// its new files: a replaced file keeps exactly its own list (here: none, or
// one letting the owning group write), never the folder's.
TEST(ReplacementFile, KeepsTheTargetsAccessListNotTheFoldersDefault) {
    test::TempTree tree;
    auto list = [](std::initializer_list<std::array<std::uint32_t, 3>> entries) {
        // The length is given because the header holds zero bytes, at which a plain C string would
        // end. Each entry adds 2 + 2 + 4 bytes, so the five entries of the default list make 4 + 5
        // * 8 = 44 bytes.
        std::string acl("\x02\0\0\0", 4);
        for (const auto& e : entries) {
            std::uint16_t tag = static_cast<std::uint16_t>(e[0]), perm = static_cast<std::uint16_t>(e[1]);
            acl.append(reinterpret_cast<const char*>(&tag), 2).append(reinterpret_cast<const char*>(&perm), 2);
            acl.append(reinterpret_cast<const char*>(&e[2]), 4);
        }
        return acl;
    };
    const std::string defaults = list({{0x01, 7, ~0u}, {0x02, 6, 4242}, {0x04, 5, ~0u}, {0x10, 7, ~0u}, {0x20, 5, ~0u}});
    // Set on the folder before any file is made, so that both the target and the temporary file
    // beside it are handed a list at creation. Without that the test would prove nothing.
    if (::setxattr(tree.Root().c_str(), "system.posix_acl_default", defaults.data(), defaults.size(), 0) != 0)
        GTEST_SKIP() << "no default access lists here: " << std::strerror(errno);
    const std::string own = list({{0x01, 6, ~0u}, {0x04, 6, ~0u}, {0x10, 6, ~0u}, {0x20, 0, ~0u}});
    for (const std::string& kept : {std::string(), own}) {
        SCOPED_TRACE(kept.empty() ? "no list" : "a list of its own");
        const std::string target = tree.Path(kept.empty() ? "plain.txt" : "listed.txt");
        // The new target has itself just inherited the folder's list, so it is removed before the
        // mode is set: while a list is present, chmod changes its mask instead of the owning
        // group's entry.
        tree.Write(kept.empty() ? "plain.txt" : "listed.txt", "old");
        ::removexattr(target.c_str(), "system.posix_acl_access");
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        if (!kept.empty()) {
            ASSERT_EQ(::setxattr(target.c_str(), "system.posix_acl_access", own.data(), own.size(), 0), 0);
        }
        // Read back rather than taken as 0640, since setting an access list also changes the
        // permission bits.
        const mode_t mode = ModeOf(target);
        ReplacementFile file(target);
        file.Write("new");
        file.Commit();
        EXPECT_EQ(tree.Read(kept.empty() ? "plain.txt" : "listed.txt"), "new");
        char value[256];
        ssize_t n = ::getxattr(target.c_str(), "system.posix_acl_access", value, sizeof value);
        // A file without a list makes getxattr return -1, which becomes the empty string and so
        // equals the empty kept value.
        EXPECT_EQ(std::string(value, n > 0 ? static_cast<std::size_t>(n) : 0), kept);
        EXPECT_EQ(ModeOf(target), mode);
    }
}

TEST(ReplacementFile, MissingTargetIsCreatedOnlyWhenAskedFor) {
    test::TempTree tree;
    {
        // The refusing default is covered by missing.DFM in the test of refused targets.
        ReplacementFile r(tree.Path("new.txt"), ReplacementFile::IfMissing::Create);
        r.Write("content");
        r.Commit();
    }
    EXPECT_EQ(tree.Read("new.txt"), "content");
}

TEST(ReplacementFile, DroppedWithoutCommitLeavesTheTargetAndNoTrace) {
    test::TempTree tree;
    tree.Write("F.DFM", "old");
    {
        // Leaving the scope without Commit runs the destructor, which closes and unlinks the
        // temporary file.
        ReplacementFile r(tree.Path("F.DFM"));
        r.Write("half");
    }
    EXPECT_EQ(tree.Read("F.DFM"), "old");
    EXPECT_EQ(Names(tree.Root()), (std::vector<std::string>{"F.DFM"}));
}

// The folder is writable and the tests may run as root: either would let a
// rename through. The owner's missing write permission still refuses it.
TEST(ReplacementFile, RefusesReadOnlyLinkedAndSpecialTargets) {
    test::TempTree tree;
    tree.Write("ro.DFM", "old");
    ::chmod(tree.Path("ro.DFM").c_str(), 0444);
    tree.Write("real.DFM", "real");
    fs::create_symlink(tree.Path("real.DFM"), tree.Path("link.DFM"));
    tree.Write("dir.DFM/x", "x");
    // All four are refused before a temporary file is created, which the list of names at the end
    // confirms. The link is judged by lstat as a link, although its target is a writable regular
    // file.
    for (const char* name : {"ro.DFM", "link.DFM", "dir.DFM", "missing.DFM"})
        EXPECT_EQ(MessageOf<EFCreateError>([&] { ReplacementFile r(tree.Path(name)); }),
                  "Cannot create file " + tree.Path(name));
    EXPECT_EQ(tree.Read("ro.DFM"), "old");
    EXPECT_EQ(ModeOf(tree.Path("ro.DFM")), 0444u);
    EXPECT_TRUE(fs::is_symlink(tree.Path("link.DFM")));
    EXPECT_EQ(Names(tree.Root()), (std::vector<std::string>{"dir.DFM", "link.DFM", "real.DFM", "ro.DFM"}));
}

TEST(ReplacementFile, FolderClosedToUsRefusesIt) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes any folder; the run's fault tests inject this";
    test::TempTree tree;
    tree.Write("d/F.DFM", "old");
    ::chmod(tree.Path("d").c_str(), 0555);
    // The message is kept and compared only after the folder is writable again, so that a failed
    // comparison cannot leave it closed. The refusal comes from creating the temporary file: only
    // an existing name leads to another attempt, any other error is thrown at once.
    std::string message = MessageOf<EFCreateError>([&] { ReplacementFile r(tree.Path("d/F.DFM")); });
    ::chmod(tree.Path("d").c_str(), 0755);
    EXPECT_EQ(message, "Cannot create file " + tree.Path("d/F.DFM"));
}

TEST(ReplacementName, IsRecognisedAndGivesBackTheTarget) {
    std::string name = ReplacementName("Main.DFM", "a1b2c3d4e5");
    EXPECT_EQ(name, "Main.DFM.vsknew-a1b2c3d4e5");
    std::string_view target;
    EXPECT_TRUE(IsReplacementLeftover(name, &target));
    EXPECT_EQ(target, "Main.DFM");
    // In turn: no marker, an empty suffix, nine characters, capitals, eleven characters, a wrong
    // separator before the marker, and no target name in front of it.
    for (const char* other : {"Main.DFM", "Main.DFM.vsknew-", "Main.DFM.vsknew-a1b2c3d4e", "Main.DFM.vsknew-A1B2C3D4E5",
                              "Main.DFM.vsknew-a1b2c3d4e5x", "Main.DFM-vsknew-a1b2c3d4e5", ".vsknew-a1b2c3d4e5"})
        EXPECT_FALSE(IsReplacementLeftover(other)) << other;
}

// The names the replacements make are the ones a later run recognises as
// left over, and two replacements of one form do not pick the same name.
TEST(ReplacementName, ANewOneIsRecognisedAsALeftover) {
    std::string first = NewReplacementName("Main.DFM");
    std::string_view target;
    EXPECT_TRUE(IsReplacementLeftover(first, &target)) << first;
    EXPECT_EQ(target, "Main.DFM");
    EXPECT_NE(NewReplacementName("Main.DFM"), first);
}

// What a dry run meets outside any held tree: a form of a size no form has
// is refused unread, and a form with a second name is told to be refused.
TEST(InputFile, AFormOfASizeNoFormHasIsRefusedUnread) {
    test::TempTree tree;
    tree.Write("HUGE.DFM", "x");
    // 8ull << 30 is 8 GiB, far above the 256 MB limit, yet takes hardly any disk space as no data
    // is written.
    fs::resize_file(tree.Path("HUGE.DFM"), 8ull << 30);  // sparse
    EXPECT_EQ(MessageOf<EFOpenError>([&] { InputFile f(tree.Path("HUGE.DFM"), Links::Refuse); }),
              "Cannot open file " + tree.Path("HUGE.DFM") + ": larger than 256 MB, which no form file is");
    tree.Write("ok.txt", "x");
    fs::resize_file(tree.Path("ok.txt"), 8ull << 30);
    // The size limit applies only with Links::Refuse. Construction without an exception is the
    // whole check here.
    InputFile anyOther(tree.Path("ok.txt"));  // not a form's open
}

TEST(ProbeReplacement, TellsThatAFormWithASecondNameIsRefused) {
    test::TempTree tree;
    tree.Write("F.DFM", "x");
    // The second name raises the link count to 2, the number quoted in the message.
    fs::create_hard_link(tree.Path("F.DFM"), tree.Path("other"));
    EXPECT_EQ(MessageOf<EFCreateError>([&] { ProbeReplacement(tree.Path("F.DFM")); }),
              "Cannot create file " + tree.Path("F.DFM") +
                  ": it has 2 names (hard links), and its new content under one name would part it from the others");
}

TEST(NativeFileSystem, FileExistsOnlyForRegularFiles) {
    test::TempTree tree;
    tree.Write("f", "x");
    tree.Write("d/x", "x");
    FileSystem& files = NativeFileSystem();
    // Asked through the FileSystem interface. A folder or a missing name gives false, not an
    // exception.
    EXPECT_TRUE(files.FileExists(tree.Path("f")));
    EXPECT_FALSE(files.FileExists(tree.Path("d")));
    EXPECT_FALSE(files.FileExists(tree.Path("missing")));
}

}  // namespace
}  // namespace vsk::platform
