/*
 * Tests translate-text at two levels: most cases call Main in-process with string streams, and the
 * last one starts the built program through the shell on the demo files. Each test works in its
 * own folder, where Files lists what a run left, so a forgotten temporary file shows up as an
 * extra name. Failure cases run both without and with an existing OUT, because the promise
 * differs: no file in the first, the old content in the second.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

class TranslateTextCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // There is no TearDown, so a test's files stay for inspection until its next run clears
        // the folder here.
        dir_ = fs::path(VSK_BINARY_DIR) / "cmd_translate_text_test" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    void WriteFile(const std::string& name, const std::string& content) const {
        platform::OutputFile f(Path(name));
        f.Write(content);
        f.Close();
    }

    // Callers pass the operands as full paths; the command's name is added here, and the streams
    // are emptied so that they hold this run's output alone.
    int Run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        std::vector<std::string> all = {"translate-text"};
        all.insert(all.end(), args.begin(), args.end());
        return Main(all, {out_, err_});
    }

    // Names of the files in the test's folder.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        // A directory iterator promises no order, so the names are sorted to compare with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    std::ostringstream out_, err_;
};

// Lines end in a bare "\n" here while the expected output has "\r\n", so the tests also show that
// the writer sets its own line ends.
const char* const kForm =
    "object Form1: TForm1\n"
    "  Caption = 'Hello'\n"
    "  object List: TListBox\n"
    "    Items.Strings = (\n"
    "      'a'\n"
    "      'b')\n"
    "  end\n"
    "end\n";

TEST_F(TranslateTextCommand, WritesTheTranslatedText) {
    // The form's own caption is keyed by the form's name, the nested list by its own name. Items
    // count from 1: Item2 turns 'b' into 'B', and 'a', which has no entry, stays as it is.
    WriteFile("lang.ini", "[Form1]\r\nForm1.Caption=Hej\r\nList.Item2=B\r\n");
    WriteFile("in.txt", kForm);
    EXPECT_EQ(Run({Path("lang.ini"), Path("in.txt"), Path("out.txt")}), kSuccess) << err_.str();
    EXPECT_EQ(err_.str(), "");
    EXPECT_EQ(platform::ReadWholeFile(Path("out.txt")),
              "object Form1: TForm1\r\n  Caption = 'Hej'\r\n  object List: TListBox\r\n    Items.Strings = (\r\n"
              "'a'\r\n'B')\r\n  end\r\nend\r\n");
    EXPECT_EQ(Files(), (std::vector<std::string>{"in.txt", "lang.ini", "out.txt"})) << "no temporary file left";
}

TEST_F(TranslateTextCommand, ReplacesAnExistingOutput) {
    // OUT may not be IN (command_line_test.cpp): the text is translated
    // again from its translation into an existing OUT.
    WriteFile("lang.ini", "[Form1]\nForm1.Caption=Hej\n");
    WriteFile("form.txt", kForm);
    EXPECT_EQ(Run({Path("lang.ini"), Path("form.txt"), Path("once.txt")}), kSuccess) << err_.str();
    std::string once = platform::ReadWholeFile(Path("once.txt"));
    EXPECT_NE(once.find("Caption = 'Hej'\r\n"), std::string::npos);
    // The 500 dots make the old file longer than the translation, so a tail that was not cut off
    // would break the comparison.
    WriteFile("twice.txt", "previous content, longer than the translation will be" + std::string(500, '.'));
    EXPECT_EQ(Run({Path("lang.ini"), Path("once.txt"), Path("twice.txt")}), kSuccess) << err_.str();
    // Entries are found by component and property, not by the old text, so a caption that already
    // reads 'Hej' gets 'Hej' again.
    EXPECT_EQ(platform::ReadWholeFile(Path("twice.txt")), once) << "translating twice gives the same text";
}

TEST_F(TranslateTextCommand, WrongNumberOfArgumentsIsAUsageError) {
    // None, two and four arguments, on both sides of the three that are needed. The names need not
    // exist, as the count is checked before a file is opened.
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"a", "b"}, {"a", "b", "c", "d"}}) {
        EXPECT_EQ(Run(args), kUsage);
        EXPECT_NE(err_.str().find("usage: vsktrans translate-text [--code-page N] [--encoding NAME] [--use-changed] LANGUAGE_FILE IN OUT\n"), std::string::npos)
            << err_.str();
    }
}

TEST_F(TranslateTextCommand, FailuresLeaveNoOutputBehind) {
    struct Case {
        const char* name;
        std::string language, input, message;
    } cases[] = {
        {"missing language file", Path("none.ini"), Path("in.txt"), "Cannot open file " + Path("none.ini") + ": " + vsk::test::NoSuchFileReason() + ".\n"},
        {"language file is a folder", dir_.string(), Path("in.txt"), "Cannot open file " + dir_.string() + ": " + vsk::test::FolderAsFileReason() + ".\n"},
        {"missing input", Path("lang.ini"), Path("none.txt"), "Cannot open file " + Path("none.txt") + ": " + vsk::test::NoSuchFileReason() + ".\n"},
        {"incomplete input", Path("lang.ini"), Path("cut.txt"), "Unexpected end of file on line 4 of " + Path("cut.txt") + ".\n"},
    };
    // The cases above hold nothing but paths, so it is early enough to create the files here.
    // none.ini and none.txt are never written.
    WriteFile("lang.ini", "[Form1]\nForm1.Caption=Hej\n");
    WriteFile("in.txt", kForm);
    WriteFile("cut.txt", "object Form1: TForm1\r\n  Caption = 'Hello'\r\n  Left = 1\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left an out.txt with "previous" in it, and this first run needs OUT to
        // be absent. Removing a file that does not exist is no error.
        fs::remove(Path("out.txt"));
        EXPECT_EQ(Run({c.language, c.input, Path("out.txt")}), kFailure);
        EXPECT_EQ(err_.str(), c.message);
        EXPECT_EQ(out_.str(), "");
        EXPECT_FALSE(fs::exists(Path("out.txt")));

        WriteFile("out.txt", "previous");
        EXPECT_EQ(Run({c.language, c.input, Path("out.txt")}), kFailure);
        EXPECT_EQ(platform::ReadWholeFile(Path("out.txt")), "previous");
        EXPECT_EQ(Files(), (std::vector<std::string>{"cut.txt", "in.txt", "lang.ini", "out.txt"}));
    }
}

TEST_F(TranslateTextCommand, TheProgramTranslatesTheDemo) {
    // The paths are quoted because they may contain blanks. VSK_SOURCE_DIR has to be a string
    // literal, since it is joined with its neighbours at compile time.
    std::string command = std::string("\"") + VSKTRANS_PATH + "\" translate-text \"" VSK_SOURCE_DIR
                          "/demo/VSKLANG.DK\" \"" VSK_SOURCE_DIR "/demo/MAINFORM.txt\" \"" + Path("demo.txt") + "\"";
#ifdef _WIN32
    // cmd.exe takes the outer quotes off a line that begins with one.
    command = "\"" + command + "\"";
#endif
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::string text = platform::ReadWholeFile(Path("demo.txt"));
    // The Danish letters are expected as single bytes, \xE5 and \xF8, not as UTF-8. The literal is
    // split after \xF8 because the b and e that follow are hex digits and would be read as part of
    // the escape.
    for (const char* line : {"  Caption = 'Vesko kunder'\r\n", "    Hint = 'Navnet som det st\xE5r p\xE5 fakturaer'\r\n",
                             "      Caption = 'Adresse'\r\n", "        Caption = 'Aktiv kunde'\r\n",
                             "      Caption = 'Noter'\r\n", "'Privat'\r\n", "'Erhverv'\r\n",
                             "'Offentlig institution, kommune eller andet organ, der k\xF8" "ber p\xE5 det offentliges vegne')\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_TRUE(text.ends_with("  end\r\nend\r\n"));
}

}  // namespace
}  // namespace vsk::cli
