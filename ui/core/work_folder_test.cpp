/*
 * Checks the choice of the work folder in two halves. The first test feeds WorkFolderOf from two
 * sets of folder names in place of a disk, so the order of its rules is tested alone. The second
 * builds a temporary tree and asks the real HoldsLanguageFile and HoldsFormFile about it.
 */
#include "ui/core/work_folder.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/test_tree.h"

namespace vsk::ui {
namespace {

// The folders of a machine: which hold language files, which form files.
TEST(WorkFolder, AnInstalledCopyNeverGuessesACopyInAVeskoFolderWorksThere) {
    // The lookup compares whole strings, so the folders here and in the cases need their closing
    // separator.
    const std::set<std::string> languages = {"/opt/vesko/", "/home/ann/vesko/"};
    // "/srv/forms-only/" is in this set alone and tells two rules apart: as the executable's
    // folder it is chosen, as the current folder it is not.
    const std::set<std::string> forms = {"/opt/vesko/", "/srv/forms-only/", "/home/ann/vesko/"};
    struct Case {
        const char* what;
        const char* executable;
        const char* given;
        const char* current;
        const char* folder;
        bool own;
    } cases[] = {
        {"installed, started in a Vesko folder", "/usr/bin/vsktranslator", "", "/home/ann/vesko/", "/home/ann/vesko/",
         false},
        {"installed, started in the home folder: ask", "/usr/bin/vsktranslator", "", "/home/ann/", "", false},
        {"installed, in a folder of forms without a language file: ask", "/usr/bin/vsktranslator", "",
         "/srv/forms-only/", "", false},
        {"installed, a folder named", "/usr/bin/vsktranslator", "/srv/forms-only/", "/home/ann/vesko/",
         "/srv/forms-only/", false},
        {"elsewhere in the system: ask", "/usr/local/bin/vsktranslator", "", "/", "", false},
        {"a copy in the Vesko folder, started from anywhere", "/opt/vesko/vsktranslator", "", "/home/ann/",
         "/opt/vesko/", true},
        {"a copy beside forms alone", "/srv/forms-only/vsktranslator", "", "/home/ann/", "/srv/forms-only/", true},
        {"a copy, a folder named", "/opt/vesko/vsktranslator", "/home/ann/vesko/", "/", "/home/ann/vesko/", false},
        {"no folder part", "vsktranslator", "", "/home/ann/", "", false},
    };
    auto holdsLanguage = [&](const std::string& f) { return languages.count(f) > 0; };
    auto holdsForm = [&](const std::string& f) { return forms.count(f) > 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With "/home/ann/vesko/" named and the executable in "/opt/vesko/", the named folder wins
        // and `own` stays false, although the executable's folder would qualify.
        const WorkFolder w = WorkFolderOf(c.executable, c.given, c.current, holdsLanguage, holdsForm);
        EXPECT_EQ(w.folder, c.folder);
        EXPECT_EQ(w.own, c.own);
    }
}

TEST(WorkFolder, WhatMakesAVeskoFolder) {
    test::TempTree tree;
    tree.Write("lang/VSKLANG.GER", "[F]\r\n");
    // An empty file is enough, since HoldsFormFile goes by the name and does not open it.
    tree.Write("form/main.dfm", "");
    // The extension has to be one from kLanguages; the VSKLANG stem is not enough.
    tree.Write("other/VSKLANG.XX", "");
    tree.Write("other/README.TXT", "");
    // The form lies one level down, and HoldsFormFile lists just the folder itself.
    tree.Write("deep/sub/A.DFM", "");
    tree.Write("named/VSKLANG.DK/x", "");  // a folder of that name
    tree.Write("named/B.DFM/x", "");
    // "missing" is never created: both functions must answer false there, without an exception.
    struct Case {
        const char* folder;
        bool language, form;
    } cases[] = {{"lang", true, false}, {"form", false, true},  {"other", false, false},
                 {"deep", false, false}, {"named", false, false}, {"missing", false, false}};
    for (const Case& c : cases) {
        const std::string folder = WithSeparator(tree.Path(c.folder));
        EXPECT_EQ(HoldsLanguageFile(folder), c.language) << c.folder;
        EXPECT_EQ(HoldsFormFile(folder), c.form) << c.folder;
    }
}

}  // namespace
}  // namespace vsk::ui
