#include "engine/folder_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::engine {
namespace {

namespace fs = std::filesystem;
using platform::FolderEntry;
using platform::Links;

TEST(IsFormFileName, MatchesDfmInAnyLetterCase) {
    struct Case {
        const char* name;
        bool form;
    } cases[] = {
        {"MAIN.DFM", true},      {"main.dfm", true},         {"Main.Dfm", true},  {"a.dFm", true},
        {".DFM", true},          {"x.DFM.bak", false},       {"x.DFMX", false},   {"xDFM", false},
        {"x.DF", false},         {"DFM", false},             {"", false},         {"$TEMP.$$$", false},
        {"$TEMP2.$$$", false},   {"A.DFM.vsknew-0123456789", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsFormFileName(c.name), c.form) << c.name;
}

TEST(StartPath, AppendsTheSeparatorOnlyWhereMissing) {
    EXPECT_EQ(StartPath(""), "");
    EXPECT_EQ(StartPath("tree"), "tree/");
    EXPECT_EQ(StartPath("tree/"), "tree/");
    EXPECT_EQ(StartPath("/"), "/");
}

// A file system whose listings are given by the test, so that the order the
// walk follows can be told apart from any sorting. It answers listings only:
// the walk opens no file itself.
class ListingsOnly : public platform::FileSystem {
public:
    std::map<std::string, std::vector<FolderEntry>> folders;
    std::vector<std::string> listed, deleted;

    std::vector<FolderEntry> ListFolder(const std::string& folderPath, Links) override {
        listed.push_back(folderPath);
        auto it = folders.find(folderPath);
        return it == folders.end() ? std::vector<FolderEntry>{} : it->second;
    }
    void DeleteFile(const std::string& path) override { deleted.push_back(path); }
    bool FileExists(const std::string&) override { return false; }
    std::unique_ptr<platform::ReadStream> OpenForReading(const std::string&) override { throw std::logic_error("open"); }
    std::unique_ptr<platform::WriteStream> CreateScratchFile(const std::string&) override { throw std::logic_error("create"); }
    std::unique_ptr<platform::Replacement> BeginReplacement(const std::string&) override { throw std::logic_error("replace"); }
};

FolderEntry File(const char* name) { return {name, false, false, false, false}; }
FolderEntry Dir(const char* name) { return {name, true, false, false, false}; }

std::vector<std::string> Walked(platform::FileSystem& files, const std::string& start) {
    std::vector<std::string> visited;
    TranslateFolder(files, start, [&](const std::string& p) { visited.push_back(p); });
    return visited;
}

TEST(TranslateFolder, FormsFirstInListingOrderThenSubfoldersDepthFirst) {
    ListingsOnly files;
    files.folders["r/"] = {Dir("zeta"), File("b.dfm"), File("notes.txt"), Dir("alpha"), File("A.DFM")};
    files.folders["r/zeta/"] = {File("z1.Dfm"), Dir("deep")};
    files.folders["r/zeta/deep/"] = {File("d.DFM")};
    files.folders["r/alpha/"] = {File("a1.DFM")};
    EXPECT_EQ(Walked(files, "r/"), (std::vector<std::string>{"r/b.dfm", "r/A.DFM", "r/zeta/z1.Dfm",
                                                             "r/zeta/deep/d.DFM", "r/alpha/a1.DFM"}));
    // Two listings per folder, the subfolder's before the folder's second.
    EXPECT_EQ(files.listed, (std::vector<std::string>{"r/", "r/", "r/zeta/", "r/zeta/", "r/zeta/deep/",
                                                      "r/zeta/deep/", "r/alpha/", "r/alpha/"}));
}

TEST(TranslateFolder, PassesOverHiddenSystemAndLinkedEntries) {
    ListingsOnly files;
    FolderEntry hiddenForm = File("h.DFM");
    hiddenForm.hidden = true;
    FolderEntry systemForm = File("s.DFM");
    systemForm.system = true;
    FolderEntry linkedForm = File("l.DFM");
    linkedForm.link = true;
    FolderEntry hiddenDir = Dir("hd");
    hiddenDir.hidden = true;
    FolderEntry systemDir = Dir("sd");
    systemDir.system = true;
    FolderEntry linkedDir = Dir("ld");
    linkedDir.link = true;
    files.folders["r/"] = {hiddenForm, systemForm, linkedForm, hiddenDir, systemDir, linkedDir, File("ok.DFM")};
    for (const char* d : {"r/hd/", "r/sd/", "r/ld/"}) files.folders[d] = {File("inner.DFM")};
    EXPECT_EQ(Walked(files, "r/"), (std::vector<std::string>{"r/ok.DFM"}));
}

TEST(TranslateFolder, FolderNamedLikeAFormFileIsWalkedOnce) {
    ListingsOnly files;
    files.folders["r/"] = {Dir("Sub.DFM"), File("x.dfm")};
    files.folders["r/Sub.DFM/"] = {File("in.DFM")};
    EXPECT_EQ(Walked(files, "r/"), (std::vector<std::string>{"r/x.dfm", "r/Sub.DFM/in.DFM"}));
}

TEST(TranslateFolder, UnlistableFolderContributesNothing) {
    ListingsOnly files;  // "r/locked/" has no listing: as if it could not be listed
    files.folders["r/"] = {Dir("locked"), Dir("open")};
    files.folders["r/open/"] = {File("o.DFM")};
    EXPECT_EQ(Walked(files, "r/"), (std::vector<std::string>{"r/open/o.DFM"}));
}

TEST(TranslateFolder, RemovesLeftoversOfInterruptedReplacementsOnly) {
    ListingsOnly files;
    files.folders["r/"] = {File("A.DFM.vsknew-0123456789"),  // ours
                           File("A.DFM"),
                           File("notes.txt.vsknew-0123456789"),  // not a form's
                           File("A.DFM.vsknew-0123"),            // not our shape
                           File("A.DFM.vsknew-ABCDEFGHIJ")};     // not our letters
    EXPECT_EQ(Walked(files, "r/"), (std::vector<std::string>{"r/A.DFM"}));
    EXPECT_EQ(files.deleted, (std::vector<std::string>{"r/A.DFM.vsknew-0123456789"}));
}

// The same walk on the real file system.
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
    ASSERT_EQ(::mkfifo(tree.Path("pipe.DFM").c_str(), 0644), 0);
    auto visited = Walk(tree.Root());
    std::sort(visited.begin(), visited.end());
    EXPECT_EQ(visited, (std::vector<std::string>{tree.Path("B.DFM"), tree.Path("a.dfm"), tree.Path("c.Dfm"),
                                                 tree.Path("elsewhere/e.DFM"), tree.Path("sub/s.DFM")}));
}

TEST_F(FolderWalkOnDisk, LinkLoopDoesNotTrapTheWalk) {
    tree.Write("a/f.DFM", "x");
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
    EXPECT_TRUE(at("s2/two.DFM") == 2 || at("s2/two.DFM") == 4);
}

TEST_F(FolderWalkOnDisk, StartFolderWithOrWithoutSeparatorOrEmptyWalksTheSameTree) {
    tree.Write("f.DFM", "x");
    tree.Write("s/g.DFM", "x");
    std::string bare = tree.Root().substr(0, tree.Root().size() - 1);
    EXPECT_EQ(Walk(StartPath(bare)), Walk(tree.Root()));
    test::CurrentFolder here(tree.Root());
    auto relative = Walk(StartPath(""));
    EXPECT_EQ(relative.size(), 2u);
    EXPECT_NE(std::find(relative.begin(), relative.end(), "s/g.DFM"), relative.end());
}

TEST_F(FolderWalkOnDisk, MissingStartFolderWalksNothing) {
    EXPECT_TRUE(Walk(tree.Path("missing/")).empty());
}

TEST_F(FolderWalkOnDisk, StartFolderReachedThroughALinkIsWalked) {
    tree.Write("real/f.DFM", "x");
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
