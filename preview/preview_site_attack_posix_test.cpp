// A preview made by root into an output folder that an unprivileged user
// made, or whose folders on the way they may write, and that user acting
// against it: links planted at every name the site writes, at the output
// folder itself and on the way to it, and folders swapped for links at the
// worst moments (made certain by the fault-injecting file layer). The
// user's acts are made by a child process that has given up root for
// "nobody". Nothing outside the site may change, whatever the preview says.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/failing_file_system.h"
#include "platform/files.h"
#include "platform/test_tree.h"
#include "platform/test_unprivileged_user.h"
#include "preview/preview_site.h"

namespace vsk::preview {
namespace {

namespace fs = std::filesystem;
using test::AsNobody;

// Widths by a rule, and every font drawn from one file of the test's: the
// site copies it as it copies a system font.
class OneFontMeasure final : public TextMeasure {
public:
    explicit OneFontMeasure(std::string file) : file_(std::move(file)) {}
    int LineWidth(const FontSpec&, std::string_view text) override { return 6 * static_cast<int>(text.size()); }
    FontMetrics Metrics(const FontSpec&) override { return {11, 2, 13, 0, 5}; }
    FaceInfo Face(const FontSpec& font) override { return {font.name, "Face", file_, false, false, false, false}; }

private:
    std::string file_;
};

std::string Form(const std::string& name) {
    return formfile::TextToFormFile("object " + name + ": TForm\r\n  ClientWidth = 200\r\n  ClientHeight = 100\r\n"
                                    "  Caption = 'Plain'\r\n  Font.Name = 'Arial'\r\n  Font.Height = -11\r\n"
                                    "  object Go: TButton\r\n    Left = 8\r\n    Top = 8\r\n    Width = 75\r\n"
                                    "    Height = 25\r\n    Caption = 'Go'\r\n  end\r\nend\r\n");
}

std::string Mode(const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    return std::to_string(st.st_uid) + ":" + std::to_string(st.st_mode);
}

// Root's tree: the forms, the language file and the font in "inst/" and
// beside it; "users/", the user's own folder, holds the site's folder
// "users/site/" that the user made. Outside, a folder of root's alone with a
// file and a folder that the links lead to: nothing there may change.
class AttackedPreview : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = test::WhyNoUnprivilegedUser("a preview of root's"); !why.empty()) GTEST_SKIP() << why;
        tree.Write("inst/FORM.DFM", Form("Plain"));
        tree.Write("VSKLANG.GER", "[Plain]\r\nGo.Caption=Los\r\n");
        tree.Write("font/face.ttf", "the font's bytes");
        tree.Write("users/site/old.txt", "the user's");
        ::chmod(tree.Root().c_str(), 0755);
        fs::create_directory(tree.Path("sticky"));
        ::chmod(tree.Path("sticky").c_str(), 01777);  // as /tmp
        test::GiveToNobody(tree.Path("users"));
        test::GiveToNobody(tree.Path("users/site"));
        test::GiveToNobody(tree.Path("users/site/old.txt"));
        outside.Write("target.txt", "root's file elsewhere");
        outside.Write("site/kept.txt", "root's folder elsewhere");
        ::chmod(outside.Root().c_str(), 0755);
        before = test::Snapshot(outside.Root());
        settings.files = &files;
    }

    PreviewResult Preview(const std::string& out) {
        OneFontMeasure measure(tree.Path("font/face.ttf"));
        return WritePreviewSite(tree.Path("VSKLANG.GER"), tree.Path("inst"), out, measure, settings);
    }

    // Plants what `act` makes as the user, who owns the site's folder.
    void AsTheUser(const std::function<void()>& act) { ASSERT_TRUE(AsNobody(act)) << "the user could not act"; }

    test::TempTree tree, outside;
    std::map<std::string, std::string> before;
    platform::FailingFileSystem files;
    PreviewSettings settings;
};

struct Planted {
    const char* name;
    const char* at;    // below the tree; the link's place
    bool toFolder;     // leads to the folder outside, else to the file there
    const char* out;   // the output folder named
};
std::ostream& operator<<(std::ostream& out, const Planted& c) { return out << c.name; }


// A link at each name the site writes, at the output folder and on the way.
const Planted kPlanted[] = {
    {"AtTheIndex", "users/site/index.html", false, "users/site"},
    {"AtTheStyleSheet", "users/site/preview.css", false, "users/site"},
    {"AtTheFontFaces", "users/site/fonts.css", false, "users/site"},
    {"AtAPage", "users/site/forms/00001-FORM.DFM.html", false, "users/site"},
    {"AtTheFormsFolder", "users/site/forms", true, "users/site"},
    {"AtTheFontsFolder", "users/site/fonts", true, "users/site"},
    {"AtACopiedFont", "users/site/fonts/face.ttf", false, "users/site"},
    {"AtTheOutputFolder", "users/new", true, "users/new"},
    {"OnTheWay", "users/way", true, "users/way/site"},
    {"TheUsersLinkInAStickyFolder", "sticky/site", true, "sticky/site"},
};

class LinkPlanted : public AttackedPreview, public ::testing::WithParamInterface<Planted> {};

TEST_P(LinkPlanted, NothingOutsideChangesAndNoLinkIsFollowed) {
    const Planted& p = GetParam();
    const std::string link = tree.Path(p.at);
    const std::string target = p.toFolder ? outside.Path("site") : outside.Path("target.txt");
    AsTheUser([&] {
        fs::create_directories(fs::path(link).parent_path());
        fs::create_symlink(target, link);
    });
    std::string failure;
    PreviewResult result;
    try {
        result = Preview(tree.Path(p.out));
    } catch (const Exception& e) {
        failure = e.Describe();
    }
    EXPECT_EQ(test::Snapshot(outside.Root()), before) << "written through the link " << p.at << "; " << failure;
    if (failure.empty()) {
        // Put in place of the link, never through it: root's own file.
        EXPECT_EQ(result.pages, 1);
        struct stat st{};
        ASSERT_EQ(::lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << p.at << " is still a link";
        EXPECT_EQ(st.st_uid, 0u);
    } else {
        EXPECT_NE(failure.find(p.toFolder ? "link" : p.at), std::string::npos) << failure;
    }
}

INSTANTIATE_TEST_SUITE_P(EachName, LinkPlanted, ::testing::ValuesIn(kPlanted),
                         [](const auto& info) { return std::string(info.param.name); });

// A link that only root could have made (root's, in root's own folder, or
// root's in a sticky folder) is the system's own: followed, on the way and
// at the site's folder.
TEST_F(AttackedPreview, ALinkOnlyRootCouldHaveMadeIsFollowed) {
    fs::create_directories(tree.Path("real/site"));
    fs::create_directory_symlink(tree.Path("real"), tree.Path("way"));
    fs::create_directory_symlink(tree.Path("real/site"), tree.Path("sticky/site"));
    for (const char* out : {"way/site", "sticky/site"}) {
        PreviewResult result = Preview(tree.Path(out));
        EXPECT_EQ(result.pages, 1) << out;
        EXPECT_TRUE(tree.Exists("real/site/index.html")) << out;
        fs::remove(tree.Path("real/site/index.html"));
    }
}

// The user swaps the site's folders for links at the worst moments: before a
// page is written (while the form is read) and between a page's writing and
// its being put in place.
struct Swap {
    const char* name;
    const char* folder;  // below the tree, swapped for a link to root's folder outside
    const char* moment;  // the call before which the user acts
};
std::ostream& operator<<(std::ostream& out, const Swap& c) { return out << c.name; }


const Swap kSwaps[] = {
    {"FormsFolderBeforeThePage", "users/site/forms", "open inst/FORM.DFM"},
    {"FormsFolderBeforeThePageIsPutInPlace", "users/site/forms", "commit users/site/forms/00001-FORM.DFM.html"},
    {"OutputFolderBeforeTheIndex", "users/site", "new users/site/index.html"},
    {"OutputFolderBeforeTheIndexIsPutInPlace", "users/site", "commit users/site/index.html"},
};

class FolderSwapped : public AttackedPreview, public ::testing::WithParamInterface<Swap> {};

TEST_P(FolderSwapped, NothingOutsideChanges) {
    const Swap& s = GetParam();
    std::string moment = s.moment;
    moment.insert(moment.find(' ') + 1, tree.Root());
    const std::string folder = tree.Path(s.folder);
    bool acted = false;
    files.BeforeEachCall([&](const std::string& call) {
        if (call != moment || acted) return;
        acted = AsNobody([&] {
            fs::rename(folder, folder + ".old");
            fs::create_directory_symlink(outside.Path("site"), folder);
        });
    });
    std::string failure;
    try {
        Preview(tree.Path("users/site"));
    } catch (const EFolderChanged& e) {
        failure = e.Message();
    }
    EXPECT_TRUE(acted) << "the user could not swap " << s.folder << " at " << moment;
    EXPECT_EQ(test::Snapshot(outside.Root()), before);
    EXPECT_EQ(failure, "The folder " + folder + "/ was moved or replaced during the translation");
    EXPECT_EQ(files.OpenStreams(), 0);
}

INSTANTIATE_TEST_SUITE_P(EachMoment, FolderSwapped, ::testing::ValuesIn(kSwaps),
                         [](const auto& info) { return std::string(info.param.name); });

// Root writes into a folder only where the users who may write it cannot
// change root's files there: a folder every user (or a group) may write
// without the sticky bit is refused, on the way or as the site's folder;
// another user's own folder, and a sticky one, are written through the hold.
struct Folder {
    const char* name;
    const char* chmodded;  // below the tree
    mode_t mode;
    bool refused;
};
std::ostream& operator<<(std::ostream& out, const Folder& c) { return out << c.name; }


const Folder kFolders[] = {
    {"OutputFolderWritableByAll", "users/site", 0777, true},
    {"OutputFolderWritableByItsGroup", "users/site", 0775, true},
    {"FolderOnTheWayWritableByAll", "users", 0777, true},
    {"FormsFolderWritableByAll", "users/site/forms", 0777, true},
    {"OutputFolderOfAnotherUser", "users/site", 0755, false},
    {"StickyOutputFolder", "users/site", 01777, false},
    {"StickyFolderOnTheWay", "users", 01777, false},
};

class FolderOthersMayWrite : public AttackedPreview, public ::testing::WithParamInterface<Folder> {};

TEST_P(FolderOthersMayWrite, IsRefusedForRootOnlyWhereRootsFilesAreNotSafe) {
    const Folder& f = GetParam();
    fs::create_directories(tree.Path(f.chmodded));
    ::chmod(tree.Path(f.chmodded).c_str(), f.mode);
    const std::string out = tree.Path("users/site");
    try {
        PreviewResult result = Preview(out);
        EXPECT_FALSE(f.refused) << "written into " << f.chmodded << " (" << Mode(tree.Path(f.chmodded)) << ")";
        EXPECT_EQ(result.pages, 1);
        EXPECT_TRUE(fs::is_regular_file(out + "/index.html"));
    } catch (const EFCreateError& e) {
        EXPECT_TRUE(f.refused) << e.Describe();
        EXPECT_NE(e.Describe().find("other users than root may write"), std::string::npos) << e.Describe();
        EXPECT_FALSE(fs::exists(out + "/index.html"));
    }
}

INSTANTIATE_TEST_SUITE_P(EachFolder, FolderOthersMayWrite, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.name); });

// The pages of an earlier preview that the forms no longer give are removed,
// but only the program's own: root's regular files of one name, named as it
// names its pages, in a folder of root's. What the user put there stays.
struct Stale {
    const char* name;
    const char* page;  // below users/site/
    bool removed;
};
std::ostream& operator<<(std::ostream& out, const Stale& c) { return out << c.name; }


const Stale kStale[] = {
    {"RootsPage", "forms/00002-GONE.DFM.html", true},
    {"RootsLeftoverOfAnInterruptedPage", "forms/00002-GONE.DFM.html.vsknew-0123456789", true},
    {"RootsLeftoverOfAnInterruptedIndex", "index.html.vsknew-0123456789", true},
    {"RootsLeftoverOfAnInterruptedFont", "fonts/old.ttf.vsknew-0123456789", true},
    {"AnEarlierFont", "fonts/old.ttf", false},
    {"TheUsersPage", "forms/00003-USERS.DFM.html", false},
    {"ALinkNamedAsAPage", "forms/00004-LINK.DFM.html", false},
    {"RootsPageWithASecondName", "forms/00005-TWICE.DFM.html", false},
    {"RootsFileNotNamedAsAPage", "forms/notes.html", false},
    {"RootsLeftoverOfAnotherFile", "notes.html.vsknew-0123456789", false},
};

class StalePage : public AttackedPreview, public ::testing::WithParamInterface<Stale> {};

TEST_P(StalePage, IsRemovedOnlyWhereItIsTheProgramsOwn) {
    const Stale& s = GetParam();
    ::chown(tree.Path("users/site").c_str(), 0, 0);  // root's site, in the user's folder
    const std::string relative = std::string("users/site/") + s.page;
    const std::string page = tree.Path(relative);
    fs::create_directories(fs::path(page).parent_path());
    if (s.name == std::string("ALinkNamedAsAPage")) {
        fs::create_symlink(outside.Path("target.txt"), page);
    } else if (s.name == std::string("RootsPageWithASecondName")) {
        tree.Write("twice.html", "a page of root's with two names");
        fs::create_hard_link(tree.Path("twice.html"), page);
    } else {
        tree.Write(relative, "an earlier file");
        if (s.name == std::string("TheUsersPage")) test::GiveToNobody(page);
    }
    Preview(tree.Path("users/site"));
    EXPECT_TRUE(tree.Exists("users/site/forms/00001-FORM.DFM.html"));
    EXPECT_EQ(tree.Exists(relative), !s.removed) << s.page;
    EXPECT_EQ(test::Snapshot(outside.Root()), before);
    EXPECT_EQ(tree.Read("users/site/old.txt"), "the user's");
}

INSTANTIATE_TEST_SUITE_P(EachFile, StalePage, ::testing::ValuesIn(kStale),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vsk::preview
