// A language file named inside the folder a command works in is reached as
// the forms are, through the held folder: a link that someone who may write
// the folder put at its name, or in place of a folder on its way, is refused
// and never read. One outside the folder is opened as the user named it,
// links and all. For `template --from`, `check` and `run` alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/form_tree.h"
#include "cli/in_process.h"
#include "formfile/text_to_form_file.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

struct Naming {
    const char* name;
    const char* cwd;       // relative to the scratch tree; empty: stay
    const char* language;  // as given on the command line; "<T>/" the tree
    const char* refusal;   // a part of the message; empty when the file is read
};

const Naming kNamings[] = {
    {"LinkAtItsName", "", "<T>/inst/VSKLANG.OLD", "Cannot open file <T>/inst/VSKLANG.OLD"},
    {"LinkAtItsNameFromTheFolder", "inst", "VSKLANG.OLD", "Cannot open file VSKLANG.OLD"},
    {"LinkForAFolderOnItsWay", "", "<T>/inst/deep/er/VSKLANG.OLD",
     "The folder <T>/inst/deep/er/ was moved or replaced"},
    {"LinkForAFolderNamedFromBelowTheFolder", "inst/deep", "er/VSKLANG.OLD",
     "The folder <T>/inst/deep/er/ was moved or replaced"},
    {"LinkForAFolderReachedThroughALinkOutside", "", "<T>/out/into/er/VSKLANG.OLD",
     "The folder <T>/inst/deep/er/ was moved or replaced"},
    {"InsideTheFolder", "", "<T>/inst/VSKLANG.TST", ""},
    {"InsideNamedFromTheFolder", "inst", "VSKLANG.TST", ""},
    {"InsideNamedFromBelowTheFolder", "inst/deep", "../VSKLANG.TST", ""},
    {"InsideReachedThroughALinkOutside", "", "<T>/out/into/../VSKLANG.TST", ""},
    {"OutsideThroughALinkOfTheUsers", "", "<T>/out/VSKLANG.LNK", ""},
};

std::string Spelt(std::string text, const std::string& root) {
    for (std::size_t at; (at = text.find("<T>/")) != std::string::npos;) text.replace(at, 4, root);
    return text;
}

class LanguageFileNamed : public ::testing::TestWithParam<Naming> {
protected:
    void SetUp() override {
        start = fs::current_path();
        tree.Write("inst/A.DFM", formfile::TextToFormFile(GeneratedFormText(1, 6, 7)));
        tree.Write("inst/deep/B.DFM", formfile::TextToFormFile(GeneratedFormText(2, 6, 7)));
        tree.Write("inst/VSKLANG.TST", "[GenForm1]\r\nGenForm1.Caption=Translated\r\n");
        tree.Write("elsewhere/VSKLANG.GER", "[GenForm1]\r\nGenForm1.Caption=Translated\r\n");
        tree.Write("secret/VSKLANG.OLD", "[GenForm1]\r\nGenForm1.Caption=SECRET\r\n");
        fs::create_symlink(tree.Path("secret/VSKLANG.OLD"), tree.Path("inst/VSKLANG.OLD"));
        fs::create_directory_symlink(tree.Path("secret"), tree.Path("inst/deep/er"));
        fs::create_directory(tree.Path("out"));
        fs::create_directory_symlink(tree.Path("inst/deep"), tree.Path("out/into"));
        fs::create_symlink(tree.Path("elsewhere/VSKLANG.GER"), tree.Path("out/VSKLANG.LNK"));
        if (*GetParam().cwd) fs::current_path(tree.Path(GetParam().cwd));
    }
    void TearDown() override { fs::current_path(start); }

    test::TempTree tree;
    fs::path start;
};

TEST_P(LanguageFileNamed, IsReadThroughTheFolderOrRefusedWhenALinkIsOnItsWay) {
    const Naming& n = GetParam();
    const std::string language = Spelt(n.language, tree.Root());
    const std::string folder = tree.Path("inst");
    const bool read = !*n.refusal;
    const auto before = test::Snapshot(folder);
    struct Command {
        const char* name;
        std::vector<std::string> args;
    } commands[] = {
        {"template", {"template", "--from", language, folder}},
        {"check", {"check", language, folder}},
        {"run", {"run", language, folder}},  // last: it changes the forms
    };
    for (const Command& c : commands) {
        Result r = Vsktrans(c.args);
        EXPECT_EQ(r.out.find("SECRET"), std::string::npos) << c.name;
        EXPECT_EQ(r.err.find("SECRET"), std::string::npos) << c.name;
        if (read) {
            EXPECT_EQ(r.status, kSuccess) << c.name << ": " << r.err;
        } else {
            EXPECT_EQ(r.status, kFailure) << c.name;
            EXPECT_NE(r.err.find(Spelt(n.refusal, tree.Root())), std::string::npos) << c.name << ": " << r.err;
            EXPECT_EQ(test::Snapshot(folder), before) << c.name;
        }
        if (read && std::string(c.name) == "template") {
            EXPECT_NE(r.out.find("\r\nGenForm1.Caption=Translated\r\n"), std::string::npos) << r.out;
        }
    }
    if (read) {
        EXPECT_NE(test::Snapshot(folder), before) << "the run translated";
    }
}

INSTANTIATE_TEST_SUITE_P(EachWayOfNamingIt, LanguageFileNamed, ::testing::ValuesIn(kNamings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vsk::cli
