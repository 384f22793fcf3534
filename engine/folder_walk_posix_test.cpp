// The walk on a real POSIX file system: dot names, links, pipes, permissions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/folder_walk.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::engine {
namespace {

namespace fs = std::filesystem;

// Gathers the paths in the order the walk hands them over. No notListed is passed, so a folder
// that could not be listed shows only as missing paths.
std::vector<std::string> Walked(platform::FileSystem& files, const std::string& start) {
    std::vector<std::string> visited;
    TranslateFolder(files, start, [&](const std::string& p) { visited.push_back(p); });
    return visited;
}

class FolderWalkOnDisk : public ::testing::Test {
protected:
    test::TempTree tree;
    std::vector<std::string> Walk(const std::string& start) {
        return Walked(platform::NativeFileSystem(), start);
    }
};

TEST_F(FolderWalkOnDisk, FindsFormsByNameAndPassesOverHiddenAndLinked) {
    tree.Write("a.dfm", "x");
    tree.Write("B.DFM", "x");
    tree.Write("c.Dfm", "x");
    tree.Write("d.txt", "x");
    tree.Write(".hidden.DFM", "x");
    tree.Write(".hid/in.DFM", "x");
    tree.Write("sub/s.DFM", "x");
    tree.Write("elsewhere/e.DFM", "x");
    fs::create_directory_symlink(tree.Path("elsewhere"), tree.Path("sub/link"));
    fs::create_symlink(tree.Path("a.dfm"), tree.Path("linked.DFM"));
    // A pipe is neither a regular file nor a folder. Its name matches, yet the expected list
    // leaves it out: opening a pipe that has no writer could block a run.
    ASSERT_EQ(::mkfifo(tree.Path("pipe.DFM").c_str(), 0644), 0);
    auto visited = Walk(tree.Root());
    // The sort is by byte value, so "B.DFM" (B is 66) comes before "a.dfm" (a is 97). It frees
    // this test from the order of the walk, which other tests check.
    std::sort(visited.begin(), visited.end());
    EXPECT_EQ(visited, (std::vector<std::string>{tree.Path("B.DFM"), tree.Path("a.dfm"), tree.Path("c.Dfm"),
                                                 tree.Path("elsewhere/e.DFM"), tree.Path("sub/s.DFM")}));
}

TEST_F(FolderWalkOnDisk, LinkLoopDoesNotTrapTheWalk) {
    tree.Write("a/f.DFM", "x");
    // The link leads back to the root of the tree. Were it followed, the same form would turn up
    // again as "a/up/a/f.DFM", and so on down.
    fs::create_directory_symlink(tree.Path("."), tree.Path("a/up"));
    EXPECT_EQ(Walk(tree.Root()), (std::vector<std::string>{tree.Path("a/f.DFM")}));
}

TEST_F(FolderWalkOnDisk, FormsOfAFolderPrecedeItsSubfolders) {
    tree.Write("s1/deep/d.DFM", "x");
    tree.Write("s1/one.DFM", "x");
    tree.Write("s2/two.DFM", "x");
    tree.Write("top1.DFM", "x");
    tree.Write("top2.DFM", "x");
    auto visited = Walk(tree.Root());
    ASSERT_EQ(visited.size(), 5u);
    // The order between siblings is the file system's; the shape is fixed.
    std::vector<std::string> tops(visited.begin(), visited.begin() + 2);
    std::sort(tops.begin(), tops.end());
    EXPECT_EQ(tops, (std::vector<std::string>{tree.Path("top1.DFM"), tree.Path("top2.DFM")}));
    auto at = [&](const std::string& p) { return std::find(visited.begin(), visited.end(), tree.Path(p)) - visited.begin(); };
    EXPECT_EQ(at("s1/deep/d.DFM"), at("s1/one.DFM") + 1);
    // The two top forms take places 0 and 1. The form of s2 is at 2 when s2 is walked first, or at
    // 4 after both forms of s1; 3 would mean that the walk left s1 before going down into it.
    EXPECT_TRUE(at("s2/two.DFM") == 2 || at("s2/two.DFM") == 4);
}

TEST_F(FolderWalkOnDisk, StartFolderWithOrWithoutSeparatorOrEmptyWalksTheSameTree) {
    tree.Write("f.DFM", "x");
    tree.Write("s/g.DFM", "x");
    // Root() ends in a separator, which is cut off here; StartPath has to put it back for both
    // walks to give equal paths.
    std::string bare = tree.Root().substr(0, tree.Root().size() - 1);
    EXPECT_EQ(Walk(platform::StartPath(bare)), Walk(tree.Root()));
    test::CurrentFolder here(tree.Root());
    auto relative = Walk(platform::StartPath(""));
    EXPECT_EQ(relative.size(), 2u);
    EXPECT_NE(std::find(relative.begin(), relative.end(), "s/g.DFM"), relative.end());
}

TEST_F(FolderWalkOnDisk, MissingStartFolderWalksNothing) {
    EXPECT_TRUE(Walk(tree.Path("missing/")).empty());
}

TEST_F(FolderWalkOnDisk, StartFolderReachedThroughALinkIsWalked) {
    tree.Write("real/f.DFM", "x");
    // Links are passed over as entries of a listing, but the start folder is named by the caller
    // and is no entry, so this one is walked. The paths keep the link's name.
    fs::create_directory_symlink(tree.Path("real"), tree.Path("install"));
    EXPECT_EQ(Walk(tree.Path("install/")), (std::vector<std::string>{tree.Path("install/f.DFM")}));
}

TEST_F(FolderWalkOnDisk, FolderNamedLikeAFormFileIsEnteredOnce) {
    tree.Write("Data.DFM/in.DFM", "x");
    EXPECT_EQ(Walk(tree.Root()), (std::vector<std::string>{tree.Path("Data.DFM/in.DFM")}));
}

TEST_F(FolderWalkOnDisk, UnreadableFolderContributesNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "root lists any folder; the listing fake above covers it";
    tree.Write("locked/l.DFM", "x");
    tree.Write("f.DFM", "x");
    ::chmod(tree.Path("locked").c_str(), 0);
    auto visited = Walk(tree.Root());
    ::chmod(tree.Path("locked").c_str(), 0755);
    EXPECT_EQ(visited, (std::vector<std::string>{tree.Path("f.DFM")}));
}

}  // namespace
}  // namespace vsk::engine
