#include "platform/path_in_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "platform/test_tree.h"

namespace vsk::platform {
namespace {

namespace fs = std::filesystem;

// The folder "inst" with a link planted in it to a folder outside, and
// outside it links the user made: into the tree, to the folder itself, and
// one that loops.
TEST(PathBelowFolder, TellsWhereANameLeadsFollowingLinksOnlyOutsideTheFolder) {
    test::TempTree tree;
    tree.Write("inst/VSKLANG.OLD", "a");
    tree.Write("inst/sub/X", "x");
    tree.Write("out/VSKLANG.X", "o");
    tree.Write("secret/VSKLANG.OLD", "s");
    fs::create_directory_symlink(tree.Path("secret"), tree.Path("inst/link"));
    fs::create_directory_symlink(tree.Path("inst/sub"), tree.Path("out/into"));
    fs::create_directory_symlink("../inst", tree.Path("out/toinst"));
    fs::create_directory_symlink(tree.Path("inst"), tree.Path("instlink"));
    fs::create_symlink("loop", tree.Path("out/loop"));
    const std::string inst = tree.Path("inst");
    struct Case {
        std::string cwd, file, folder;
        std::optional<std::string> below;
    } cases[] = {
        {"", tree.Path("inst/VSKLANG.OLD"), inst, "VSKLANG.OLD"},
        {"", tree.Path("inst/VSKLANG.OLD"), inst + "/", "VSKLANG.OLD"},
        {"", tree.Path("inst/sub/X"), inst, "sub/X"},
        {"", tree.Path("inst//sub/./X"), inst, "sub/X"},
        // Below the folder, a link is a part like any other: the hold refuses it.
        {"", tree.Path("inst/link/VSKLANG.OLD"), inst, "link/VSKLANG.OLD"},
        {"", tree.Path("inst/link/../VSKLANG.OLD"), inst, "VSKLANG.OLD"},
        {"", tree.Path("inst/sub/../VSKLANG.OLD"), inst, "VSKLANG.OLD"},
        {"", tree.Path("inst/../out/VSKLANG.X"), inst, std::nullopt},
        {"", tree.Path("out/VSKLANG.X"), inst, std::nullopt},
        {"", tree.Path("secret/VSKLANG.OLD"), inst, std::nullopt},
        // Outside, links are followed as the system follows them.
        {"", tree.Path("out/into/X"), inst, "sub/X"},
        {"", tree.Path("out/toinst/link/VSKLANG.OLD"), inst, "link/VSKLANG.OLD"},
        {"", tree.Path("instlink/VSKLANG.OLD"), inst, "VSKLANG.OLD"},
        {"", tree.Path("inst/VSKLANG.OLD"), tree.Path("instlink"), "VSKLANG.OLD"},
        {"", tree.Path("out/loop/X"), inst, std::nullopt},
        // Named from the current folder, the folder itself or one below it.
        {inst, "VSKLANG.OLD", inst, "VSKLANG.OLD"},
        {inst, "./sub//X", ".", "sub/X"},
        {inst, "link/VSKLANG.OLD", "", "link/VSKLANG.OLD"},
        {inst, "../out/VSKLANG.X", inst, std::nullopt},
        {tree.Path("inst/sub"), "X", inst, "sub/X"},
        {tree.Path("inst/sub"), "../link/VSKLANG.OLD", "..", "link/VSKLANG.OLD"},
        {tree.Path("out"), "into/X", tree.Path("instlink"), "sub/X"},
        // Neither the folder itself nor anything when there is no folder.
        {"", inst, inst, std::nullopt},
        {"", inst + "/", inst, std::nullopt},
        {"", tree.Path("inst/VSKLANG.OLD"), tree.Path("missing"), std::nullopt},
        {"", tree.Path("inst/VSKLANG.OLD"), tree.Path("inst/VSKLANG.OLD"), std::nullopt},
        {"", "", inst, std::nullopt},
    };
    const fs::path start = fs::current_path();
    for (const Case& c : cases) {
        if (!c.cwd.empty()) fs::current_path(c.cwd);
        EXPECT_EQ(PathBelowFolder(c.file, c.folder), c.below) << c.cwd << " | " << c.file << " | " << c.folder;
        fs::current_path(start);
    }
}

}  // namespace
}  // namespace vsk::platform
