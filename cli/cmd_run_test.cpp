#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/cli.h"
#include "cli/form_tree.h"
#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

class RunCommand : public ::testing::Test {
protected:
    // Empties both streams first, so that after several runs in one test, out and err hold only
    // what the last one printed.
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return Main(args, {out, err});
    }
    // Every file of the tree with its content.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(tree.Root()))
            if (e.is_regular_file()) files[e.path().string()] = platform::ReadWholeFile(e.path().string());
        return files;
    }
    // Makes a binary form file from generated text. The index ends up in the form's name: 1 gives
    // GenForm1, the name the language file below uses as section and key.
    void WriteForm(const std::string& relative, int index) {
        tree.Write(relative, formfile::TextToFormFile(GeneratedFormText(index, 6, 7)));
    }

    test::TempTree tree;
    std::ostringstream out, err;
};

TEST_F(RunCommand, NeedsBothArguments) {
    for (std::vector<std::string> args : {std::vector<std::string>{"run"}, {"run", "LANG"}, {"run", "LANG", "a", "b"},
                                          {"run", "LANG", ""}}) {
        EXPECT_EQ(Run(args), kUsage) << args.size();
        EXPECT_NE(err.str().find("usage: vsktrans run [--code-page N] [--encoding NAME] [--use-changed] LANGUAGE_FILE FOLDER\n"), std::string::npos);
        EXPECT_EQ(out.str(), "");
    }
}

TEST_F(RunCommand, MissingLanguageFileTouchesNothing) {
    WriteForm("A.DFM", 1);
    // Makes VSKLANG.DIR a folder: a folder under the language file's name must count as a missing
    // file.
    tree.Write("VSKLANG.DIR/x", "");
    auto before = Snapshot();
    for (const std::string& missing : {tree.Path("VSKLANG.NONE"), tree.Path("VSKLANG.DIR")}) {
        EXPECT_EQ(Run({"run", missing, tree.Root()}), kFailure);
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the path.
        EXPECT_EQ(err.str().rfind(missing + ": Language file not found!", 0), 0u) << err.str();
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(Snapshot(), before);
    }
}

// A folder without a form file is most likely the wrong one: run, check,
// preview, template and export say so and end with status 1 (a subfolder's
// form counts).
TEST_F(RunCommand, RunCheckAndPreviewOverAFolderWithoutFormsSaySo) {
    tree.Write("VSKLANG.GER", "[Form1]\r\nForm1.Caption=Hallo\r\n");
    tree.Write("empty/.keep", "");
    tree.Write("others/README.TXT", "not a form");
    tree.Write("others/deep/A.DF", "not a form either");
    WriteForm("below/sub/A.DFM", 1);
    struct Case {
        std::string folder;
        bool forms;
    } cases[] = {{"empty", false}, {"others", false}, {"below", true}};
    for (const Case& c : cases) {
        for (const std::string command : {"run", "check", "preview", "template", "export"}) {
            SCOPED_TRACE(command + " " + c.folder);
            std::vector<std::string> args = {command, tree.Path("VSKLANG.GER"), tree.Path(c.folder)};
            if (command == "preview") args.push_back(tree.Path("site-" + c.folder));
            if (command == "template") args = {command, "--from", tree.Path("VSKLANG.GER"), tree.Path(c.folder)};
            if (command == "export")
                args = {command, "--format", "po", tree.Path("VSKLANG.GER"), tree.Path(c.folder), tree.Path("out.po")};
            const int status = Run(args);
            const std::string said = "vsktrans " + command + ": no form file (*.DFM) below " + tree.Path(c.folder) + "\n";
            if (c.forms) {
                EXPECT_EQ(status, kSuccess) << err.str();
                EXPECT_EQ(err.str().find("no form file"), std::string::npos) << err.str();
            } else {
                EXPECT_EQ(status, kFailure);
                // The last line (a Windows build says first that it checks no spelling).
                EXPECT_TRUE(err.str().ends_with(said)) << err.str();
                EXPECT_EQ(err.str().find("no form file"), err.str().rfind("no form file")) << err.str();
            }
        }
    }
}

// A language file refused before any form is the reason, and the only one
// given: the forms below were never looked for, so "no form file" would send
// the user to the wrong folder.
TEST_F(RunCommand, ARefusedLanguageFileIsTheOnlyReasonGiven) {
    // UTF-16 without its mark: refused before the forms are even looked for.
    std::string utf16;
    for (char c : std::string("[GenForm1]\r\nGenForm1.Caption=Hallo\r\n")) utf16 += std::string{c, '\0'};
    tree.Write("VSKLANG.GER", utf16);
    WriteForm("forms/A.DFM", 1);
    auto before = Snapshot();
    for (const std::string command : {"run", "check", "preview"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {command, tree.Path("VSKLANG.GER"), tree.Path("forms")};
        if (command == "preview") args.push_back(tree.Path("site"));
        EXPECT_EQ(Run(args), kFailure);
        EXPECT_NE(err.str().find("name its encoding with --encoding utf-16le"), std::string::npos) << err.str();
        EXPECT_EQ(err.str().find("no form file"), std::string::npos) << err.str();
        // The preview shows the stop on its index page; the forms stay as they are.
        if (command != "preview") {
            EXPECT_EQ(Snapshot(), before);
        }
    }
    EXPECT_EQ(platform::ReadWholeFile(tree.Path("forms/A.DFM")), before.at(tree.Path("forms/A.DFM")));
}

TEST_F(RunCommand, PrintsTheLanguageFileEachFormAndAClosingLine) {
    WriteForm("A.DFM", 1);
    WriteForm("sub/B.dfm", 2);
    // Nothing for B: it comes out as it was and is left alone.
    tree.Write("VSKLANG.TST", "[GenForm1]\r\nGenForm1.Caption=Translated\r\n");
    ASSERT_EQ(Run({"run", tree.Path("VSKLANG.TST"), tree.Path("")}), kSuccess) << err.str();
    EXPECT_EQ(err.str(), "");
    // Paths spelt literally: a Windows path's "\" would start an escape.
    auto literal = [](const std::string& text) {
        // Puts a backslash before each character that means something in a regular expression:
        // "A.DFM" becomes "A\.DFM".
        std::string out;
        for (char c : text) {
            if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) out += '\\';
            out += c;
        }
        return out;
    };
    // Only the time taken may vary. As regex_match must cover the whole output, an extra line or
    // another order of the forms fails the test.
    std::regex expected("Language file: " + literal(tree.Path("VSKLANG.TST")) + "\nForm file: " +
                        literal(tree.Path("A.DFM")) + "\nForm file: " + literal(tree.Path("sub/B.dfm")) +
                        "\nTranslated: 2 form files visited, 1 changed in [0-9]+\\.[0-9]{3} s\n");
    EXPECT_TRUE(std::regex_match(out.str(), expected)) << out.str();
    EXPECT_NE(formfile::FormFileToText(platform::ReadWholeFile(tree.Path("A.DFM"))).find("Caption = 'Translated'"),
              std::string::npos);
    EXPECT_FALSE(tree.Exists("$TEMP.$$$"));
    EXPECT_FALSE(tree.Exists("$TEMP2.$$$"));
}

TEST_F(RunCommand, FailureIsReportedAsTheApplicationShowsIt) {
    WriteForm("A.DFM", 1);
    tree.Write("sub/Broken.DFM", "object Form1: TForm1\r\nend\r\n");  // a form kept in text form
    tree.Write("VSKLANG.TST", "");
    EXPECT_EQ(Run({"run", tree.Path("VSKLANG.TST"), tree.Root()}), kFailure);
    EXPECT_EQ(err.str(), tree.Path("sub/Broken.DFM") +
                             ": Invalid stream format. Not a binary form file: it begins with \"object Form1: "
                             "TForm1#13#10en...\" (a form's text form). vsktrans tobinary makes a binary form file of it.\n");
    EXPECT_NE(out.str().find("Form file: " + tree.Path("sub/Broken.DFM") + "\n"), std::string::npos);
    EXPECT_EQ(out.str().find("Translated"), std::string::npos);
    EXPECT_FALSE(tree.Exists("$TEMP.$$$")) << "removed after a failure too: they hold a form's text";
}

TEST_F(RunCommand, TemporaryFilesGoIntoTheFolderNotTheCurrentOne) {
    WriteForm("A.DFM", 1);
    tree.Write("VSKLANG.TST", "");
    // A folder in the way of the first temporary file tells where it goes.
    tree.Write("$TEMP.$$$/x", "");
    test::TempTree elsewhere;
    test::CurrentFolder here(elsewhere.Root());
    EXPECT_EQ(Run({"run", tree.Path("VSKLANG.TST"), tree.Root()}), kFailure);
    // Named after the form file in hand, as every failure of a run is.
    EXPECT_EQ(err.str(), tree.Path("A.DFM") + ": Cannot create file " + tree.Path("$TEMP.$$$") + ": not a regular file.\n");
    EXPECT_TRUE(fs::is_empty(elsewhere.Root()));
}

}  // namespace
}  // namespace vsk::cli
