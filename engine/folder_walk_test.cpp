/*
 * Checks the folder walk against listings held in memory, so that order, skipping and the removal
 * of leftovers can be tested without a disk. Each walk test fills the folders of a ListingsOnly,
 * runs TranslateFolder through Walked and compares the visited paths; where it matters, the
 * recorded listings and deletions are compared too. The name test calls IsFormFileName directly.
 */
#include "engine/folder_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>


namespace vsk::engine {
namespace {

using platform::FolderEntry;
using platform::Links;

// ".DFM" matches because "*" also stands for no characters; "xDFM" and "DFM" fail for want of the
// dot, and "x.DFM.bak" because the extension must end the name.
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

// The walk joins names with the system's separator; the listings below are
// written with "/" alone.
std::string Slashed(std::string path) {
    std::replace(path.begin(), path.end(), platform::kPathSeparator, '/');
    return path;
}
std::vector<std::string> Slashed(std::vector<std::string> paths) {
    for (std::string& p : paths) p = Slashed(p);
    return paths;
}

// A file system whose listings are given by the test, so that the order the
// walk follows can be told apart from any sorting. It answers listings only:
// the walk opens no file itself.
class ListingsOnly : public platform::FileSystem {
public:
    // Keyed by the folder's path with "/" at its end, as in "r/zeta/"; a key spelt without it
    // would not be found.
    std::map<std::string, std::vector<FolderEntry>> folders;
    // Requests in call order: a folder is noted in listed even when it has no listing, and twice
    // when it is asked for twice.
    std::vector<std::string> listed, deleted;

    std::vector<FolderEntry> ListFolder(const std::string& folderPath, Links) override {
        listed.push_back(Slashed(folderPath));
        auto it = folders.find(Slashed(folderPath));
        return it == folders.end() ? std::vector<FolderEntry>{} : it->second;
    }
    // The path is noted but the entry stays in folders, so a second listing of the same folder
    // still shows the leftover.
    void DeleteFile(const std::string& path) override { deleted.push_back(path); }
    bool FileExists(const std::string&) override { return false; }
    // The walk has no need to open, create or replace anything; these calls throw so that one does
    // not pass unnoticed.
    std::unique_ptr<platform::ReadStream> OpenForReading(const std::string&) override { throw std::logic_error("open"); }
    std::unique_ptr<platform::ScratchFile> CreateScratchFile(const std::string&) override { throw std::logic_error("create"); }
    std::unique_ptr<platform::Replacement> BeginReplacement(const std::string&, const platform::FileIdentity&) override {
        throw std::logic_error("replace");
    }
};

FolderEntry File(const char* name) { return {name, false, false, false, false}; }
FolderEntry Dir(const char* name) { return {name, true, false, false, false}; }

std::vector<std::string> Walked(platform::FileSystem& files, const std::string& start) {
    std::vector<std::string> visited;
    TranslateFolder(files, start, [&](const std::string& p) { visited.push_back(p); });
    return visited;
}

// In the order Windows lists a folder, whatever order the system lists it in.
TEST(TranslateFolder, FormsFirstInWindowsOrderThenSubfoldersDepthFirst) {
    ListingsOnly files;
    // Folders and files are mixed and out of order here: a walk that kept this order would visit
    // b.dfm before A.DFM and zeta before alpha.
    files.folders["r/"] = {Dir("zeta"), File("b.dfm"), File("notes.txt"), Dir("alpha"), File("A.DFM")};
    files.folders["r/zeta/"] = {File("z1.Dfm"), Dir("deep")};
    files.folders["r/zeta/deep/"] = {File("d.DFM")};
    files.folders["r/alpha/"] = {File("a1.DFM")};
    EXPECT_EQ(Slashed(Walked(files, "r/")), (std::vector<std::string>{"r/A.DFM", "r/b.dfm", "r/alpha/a1.DFM",
                                                             "r/zeta/z1.Dfm", "r/zeta/deep/d.DFM"}));
    // Two listings per folder, the subfolder's before the folder's second.
    EXPECT_EQ(files.listed, (std::vector<std::string>{"r/", "r/", "r/alpha/", "r/alpha/", "r/zeta/", "r/zeta/",
                                                      "r/zeta/deep/", "r/zeta/deep/"}));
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
    // The passed-over folders do have listings, so a walk that entered one would show its
    // inner.DFM among the visited paths.
    for (const char* d : {"r/hd/", "r/sd/", "r/ld/"}) files.folders[d] = {File("inner.DFM")};
    EXPECT_EQ(Slashed(Walked(files, "r/")), (std::vector<std::string>{"r/ok.DFM"}));
}

TEST(TranslateFolder, FolderNamedLikeAFormFileIsWalkedOnce) {
    ListingsOnly files;
    // The name matches, but the entry is a folder: it must not be handed over as a form, and its
    // contents come after x.dfm although it is listed first.
    files.folders["r/"] = {Dir("Sub.DFM"), File("x.dfm")};
    files.folders["r/Sub.DFM/"] = {File("in.DFM")};
    EXPECT_EQ(Slashed(Walked(files, "r/")), (std::vector<std::string>{"r/x.dfm", "r/Sub.DFM/in.DFM"}));
}

TEST(TranslateFolder, UnlistableFolderContributesNothing) {
    ListingsOnly files;  // "r/locked/" has no listing: as if it could not be listed
    files.folders["r/"] = {Dir("locked"), Dir("open")};
    files.folders["r/open/"] = {File("o.DFM")};
    EXPECT_EQ(Slashed(Walked(files, "r/")), (std::vector<std::string>{"r/open/o.DFM"}));
}

TEST(TranslateFolder, RemovesLeftoversOfInterruptedReplacementsOnly) {
    ListingsOnly files;
    files.folders["r/"] = {File("A.DFM.vsknew-0123456789"),  // ours
                           File("A.DFM"),
                           File("notes.txt.vsknew-0123456789"),  // not a form's
                           File("A.DFM.vsknew-0123"),            // not our shape
                           File("A.DFM.vsknew-ABCDEFGHIJ")};     // not our letters
    EXPECT_EQ(Slashed(Walked(files, "r/")), (std::vector<std::string>{"r/A.DFM"}));
    // The leftover is deleted and not visited. "0123" is too short a suffix, while "ABCDEFGHIJ"
    // has the right length but the wrong letters.
    EXPECT_EQ(files.deleted, (std::vector<std::string>{"r/A.DFM.vsknew-0123456789"}));
}

}  // namespace
}  // namespace vsk::engine
