// Scratch files in a held tree, as a run makes them form after form under
// the same two names.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/test_tree.h"

namespace vsk::platform {
namespace {

// Read returning 0 ends the loop, so an empty stream, or one shorter than the buffer, needs no
// case of its own.
std::string ReadAll(ReadStream& in) {
    std::string data;
    char buffer[7];  // small, so that reads meet the file's end mid-buffer
    while (std::size_t n = in.Read(buffer, sizeof buffer)) data.append(buffer, n);
    return data;
}

// Goes through the whole life of one scratch file, from its making to the last byte read. The file
// stays on disk afterwards: the tests look at it by name, or call this again for the same path to
// have it made anew.
std::string WriteAndReadBack(FileSystem& files, const std::string& path, const std::string& content) {
    auto scratch = files.CreateScratchFile(path);
    scratch->Write(content);
    auto back = scratch->ReadBack();
    std::string data = ReadAll(*back);
    back->Close();
    return data;
}

// A run's hold on a fresh folder.
class HeldScratchFile : public testing::Test {
protected:
    // Members are destroyed in reverse order, so the hold is let go before the tree it stands on.
    test::TempTree tree;
    FileSystem& files = NativeFileSystem();
    std::unique_ptr<TreeHold> hold = files.HoldTree(tree.Path(""), true);
};

TEST_F(HeldScratchFile, MadeAgainHoldsOnlyWhatWasWrittenSince) {
    const std::string path = tree.Path("$TEMP.$$$");
    // Longer, shorter, empty, longer again: no tail of an earlier content
    // may show through.
    for (const std::string& content : {std::string(70000, 'a'), std::string("short"), std::string(),
                                      std::string("object Form1: TForm1\r\nend\r\n")})
        EXPECT_EQ(WriteAndReadBack(files, path, content), content);
    EXPECT_EQ(tree.Read("$TEMP.$$$"), "object Form1: TForm1\r\nend\r\n");
    files.DeleteFile(path);
    EXPECT_FALSE(tree.Exists("$TEMP.$$$"));
    // With nothing under the name there is no earlier file to remove, and the making must work all
    // the same.
    EXPECT_EQ(WriteAndReadBack(files, path, "after removal"), "after removal");
}

TEST_F(HeldScratchFile, MadeAgainLeavesAnEarlierOneBeingReadWhole) {
    const std::string path = tree.Path("$TEMP2.$$$");
    auto first = files.CreateScratchFile(path);
    first->Write("the first form's text");
    auto firstBack = first->ReadBack();
    char head[4];
    // The first four bytes, "the ", are taken before the second file is made and the other
    // seventeen after it, so the join below shows that the open reader kept its own file.
    ASSERT_EQ(firstBack->Read(head, sizeof head), sizeof head);

#ifdef _WIN32
    // Shared with nobody there: not made again while the earlier one is open.
    EXPECT_THROW(files.CreateScratchFile(path), EFCreateError);
#else
    EXPECT_EQ(WriteAndReadBack(files, path, "the second"), "the second");
#endif
    EXPECT_EQ(std::string(head, sizeof head) + ReadAll(*firstBack), "the first form's text");
}

TEST_F(HeldScratchFile, ASecondNameGivenToItKeepsItsContent) {
    const std::string path = tree.Path("$TEMP.$$$");
    EXPECT_EQ(WriteAndReadBack(files, path, "a form's text"), "a form's text");
    std::error_code ec;
    // A second name tells removal from truncation: were the next scratch file written into the old
    // one, "kept" would then read "the next".
    std::filesystem::create_hard_link(path, tree.Path("kept"), ec);
    if (ec) GTEST_SKIP() << "no second name for the scratch file here: " << ec.message();

    EXPECT_EQ(WriteAndReadBack(files, path, "the next"), "the next");
    EXPECT_EQ(tree.Read("kept"), "a form's text");
}

TEST_F(HeldScratchFile, AFileRenamedOverItIsNotWhatTheNextOneWritesInto) {
    const std::string path = tree.Path("$TEMP.$$$");
    EXPECT_EQ(WriteAndReadBack(files, path, "a form's text"), "a form's text");
    tree.Write("planted", "somebody's file");
    // The rename takes the name "planted" away, so this second name is what still reaches the
    // content once the scratch path has been made anew.
    std::filesystem::create_hard_link(tree.Path("planted"), tree.Path("planted2"));
    std::error_code ec;
    std::filesystem::rename(tree.Path("planted"), path, ec);
    if (ec) GTEST_SKIP() << "the scratch file cannot be renamed over here: " << ec.message();

    EXPECT_EQ(WriteAndReadBack(files, path, "the next"), "the next");
    EXPECT_EQ(tree.Read("planted2"), "somebody's file");
}

}  // namespace
}  // namespace vsk::platform

namespace vsk::platform {
namespace {

// A command's own files in a held output folder, on every system: made new
// beside their names and put in place only by Commit.
class HeldOutputFolder : public testing::Test {
protected:
    test::TempTree tree;
    FileSystem& files = NativeFileSystem();
};

TEST_F(HeldOutputFolder, IsMadeWhereMissingAndTakesItsFilesOnlyWhenCommitted) {
    // Nothing has made the folder yet; taking the hold does.
    auto hold = files.HoldOutputFolder(tree.Path("site/"));
    files.MakeFolder(tree.Path("site/forms"));
    files.MakeFolder(tree.Path("site/forms"));  // there already: taken
    tree.Write("site/forms/page.html", "the earlier page");
    {
        auto page = files.BeginNewFile(tree.Path("site/forms/page.html"));
        page->Write("the new page");
        EXPECT_EQ(tree.Read("site/forms/page.html"), "the earlier page") << "replaced before its commit";
        page->Commit();
    }
    EXPECT_EQ(tree.Read("site/forms/page.html"), "the new page");
    {
        // Leaving the block without Commit must drop the new content: no file may appear under the
        // name.
        auto dropped = files.BeginNewFile(tree.Path("site/index.html"));
        dropped->Write("never committed");
    }
    EXPECT_FALSE(tree.Exists("site/index.html"));
    // A single entry means that the name the new page was first written under is gone: one left
    // behind would make this 2.
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(tree.Path("site/forms"))) {
        static_cast<void>(e);
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "a new file left beside its name";

    tree.Write("site/forms/kept/inner.html", "a folder's");
    EXPECT_TRUE(files.DeleteOwnFile(tree.Path("site/forms/page.html")));
    // For a folder and for a missing name the answer is false, not an exception, and the folder
    // keeps what is in it.
    EXPECT_FALSE(files.DeleteOwnFile(tree.Path("site/forms/kept")));
    EXPECT_FALSE(files.DeleteOwnFile(tree.Path("site/forms/missing.html")));
    EXPECT_FALSE(tree.Exists("site/forms/page.html"));
    EXPECT_TRUE(tree.Exists("site/forms/kept/inner.html"));
    // The refusal may come from either call of the chain; what matters is that the folder and its
    // content outlast it.
    EXPECT_THROW(files.BeginNewFile(tree.Path("site/forms/kept"))->Commit(), EFCreateError) << "a folder under the name";
    EXPECT_TRUE(tree.Exists("site/forms/kept/inner.html"));
}

TEST_F(HeldOutputFolder, AFileWhereAFolderIsToBeIsRefused) {
    tree.Write("site/forms", "a file");
    auto hold = files.HoldOutputFolder(tree.Path("site"));
    // MakeFolder takes a folder that is there already, as the test above shows, but not a file of
    // that name, which must keep its content.
    EXPECT_THROW(files.MakeFolder(tree.Path("site/forms")), EFCreateError);
    EXPECT_EQ(tree.Read("site/forms"), "a file");
    tree.Write("plain", "a file");
    EXPECT_THROW(files.HoldOutputFolder(tree.Path("plain")), EFCreateError);
}

}  // namespace
}  // namespace vsk::platform
