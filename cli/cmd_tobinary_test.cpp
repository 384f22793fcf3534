/*
 * Runs the tobinary command in-process through Main, with string streams standing in for the
 * console, and checks the exit code, the messages and the files left on disk. The fixture gives
 * each test a folder of its own, empty at the start, so that counting its entries shows whether a
 * run left anything beside its output. Expected bytes come from formfile::TextToFormFile, which
 * means the tests cover how the command handles files and wrapping rather than the binary format
 * itself. The wrapping test goes full circle: totext writes the text, and tobinary --into has to
 * rebuild the original from it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/cli.h"
#include "formfile/text_to_form_file.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

class ToBinary : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder bears the test's name, so tests that run side by side do not meet in it.
        // Clearing it first matters because leftovers of an interrupted run would upset the entry
        // counts below.
        dir_ = fs::path(VSK_BINARY_DIR) / "test-tmp" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const char* name) const { return (dir_ / name).string(); }
    // Binary mode keeps "\n" from becoming "\r\n" on Windows. The unnamed stream is closed at the
    // end of the statement, so the file is complete before a command opens it.
    static void Write(const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Takes its arguments by value because the command's name is put in front of them. Both
    // streams are emptied first, so err_ holds the messages of the latest run alone.
    int Run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        args.insert(args.begin(), "tobinary");
        return Main(args, {out_, err_});
    }

    fs::path dir_;
    std::ostringstream out_, err_;
};

TEST_F(ToBinary, WritesTheFormFile) {
    const std::string text = "object Form1: TForm1\r\n  Caption = 'Hello'\r\nend\r\n";
    Write(Path("in.txt"), text);
    ASSERT_EQ(Run({Path("in.txt"), Path("out.dfm")}), kSuccess) << err_.str();
    EXPECT_EQ(Read(Path("out.dfm")), formfile::TextToFormFile(text));
    EXPECT_EQ(err_.str(), "");
    // Nothing else is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);

    // An existing OUT is replaced.
    Write(Path("old.dfm"), "previous content, longer than the new form file ........................");
    // The old content is longer than the new form file: writing over it without cutting it off
    // would leave a tail, and the comparison below would fail.
    ASSERT_EQ(Run({Path("in.txt"), Path("old.dfm")}), kSuccess) << err_.str();
    EXPECT_EQ(Read(Path("old.dfm")), formfile::TextToFormFile(text));
}

TEST_F(ToBinary, AFailureLeavesNoOutput) {
    Write(Path("in.txt"), "object Form1: TForm1\r\n  Caption 'Hello'\r\nend\r\n");
    EXPECT_EQ(Run({Path("in.txt"), Path("out.dfm")}), kFailure);
    // The converter is handed the text and no path; the file name in this message is the one
    // CmdToBinary puts into the exception.
    EXPECT_EQ(err_.str(), "''='' expected on line 2 of " + Path("in.txt") + ".\n");
    EXPECT_FALSE(fs::exists(Path("out.dfm")));
    // The one entry is in.txt, so neither OUT nor a temporary file has stayed behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // An existing output keeps its content.
    Write(Path("old.dfm"), "previous");
    EXPECT_EQ(Run({Path("in.txt"), Path("old.dfm")}), kFailure);
    EXPECT_EQ(Read(Path("old.dfm")), "previous");

    Write(Path("bad-number.txt"), "object Form1: TForm1\r\n  Left = 1-2\r\nend\r\n");
    EXPECT_EQ(Run({Path("bad-number.txt"), Path("out.dfm")}), kFailure);
    // Unlike the syntax error above, this message carries neither a line nor a file.
    EXPECT_EQ(err_.str(), "'1-2' is not a valid floating point value.\n");
    EXPECT_FALSE(fs::exists(Path("out.dfm")));
}

TEST_F(ToBinary, MissingInputAndWrongArguments) {
    EXPECT_EQ(Run({Path("missing.txt"), Path("out.dfm")}), kFailure);
    EXPECT_NE(err_.str().find("missing.txt"), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(Path("out.dfm")));
    Write(Path("in.txt"), "object A: T\r\nend\r\n");
    // Here the input converts and the failure comes from creating OUT; its missing folder must not
    // be made on the way.
    EXPECT_EQ(Run({Path("in.txt"), Path("no-such-folder/out.dfm")}), kFailure);
    EXPECT_NE(err_.str().find("Cannot create file"), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(Path("no-such-folder")));
    EXPECT_EQ(Run({Path("in.txt")}), kUsage);
    EXPECT_EQ(Run({}), kUsage);
}

// A form file may wrap its form otherwise than converting its text form
// back does: another header (memory flags, size) and bytes after the form.
// totext says what its text cannot hold; tobinary --into gives it back.
TEST_F(ToBinary, IntoTheOriginalsWrapping) {
    const std::string text = "object Form1: TForm1\r\n  Caption = 'Hello'\r\nend\r\n";
    const std::string plain = formfile::TextToFormFile(text);
    std::string otherFlags = plain;
    // Three bytes of type and seven of name with its zero fill 0 to 9, so index 10 is the first
    // flag byte. The case works only as long as that byte is not zero in the plain form.
    otherFlags[9 + 1] = '\x00';  // "\xFF\x0A\x00TFORM1\x00" then the flags
    // More than 999 bytes, so the message has to group the digits; the one-byte tail in the last
    // case covers the singular.
    const std::string after(6924, '\x07');
    struct Case {
        const char* what;
        std::string original;
        const char* said;  // by totext on standard error; empty: nothing
    } cases[] = {
        {"plain", plain, ""},
        {"bytes after the form", plain + after, "the 6,924 bytes after the form"},
        {"another header", otherFlags, "the 16-bit resource header in front of the form (it is not the standard one)"},
        {"both", otherFlags + "x",
         "the 16-bit resource header in front of the form (it is not the standard one) and the 1 byte after the form"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(Path("orig.dfm"), c.original);
        std::ostringstream out, err;
        // Main is called directly, since Run would put tobinary in front and mix these messages
        // into err_.
        ASSERT_EQ(Main({"totext", Path("orig.dfm"), Path("orig.txt")}, {out, err}), kSuccess);
        EXPECT_EQ(Read(Path("orig.txt")), text);
        if (*c.said)
            EXPECT_EQ(err.str(), "vsktrans totext: " + Path("orig.dfm") + ": the text form cannot hold " + c.said +
                                     "; vsktrans tobinary --into " + Path("orig.dfm") +
                                     " puts the converted form back into them\n");
        else
            EXPECT_EQ(err.str(), "");

        // Back unchanged: the original, byte for byte; without --into the plain form.
        ASSERT_EQ(Run({"--into", Path("orig.dfm"), Path("orig.txt"), Path("back.dfm")}), kSuccess) << err_.str();
        EXPECT_EQ(Read(Path("back.dfm")), c.original);
        ASSERT_EQ(Run({Path("orig.txt"), Path("plain.dfm")}), kSuccess);
        EXPECT_EQ(Read(Path("plain.dfm")), plain);

        // Edited: the new form, its size in the original's header, the original's bytes after it.
        const std::string edited = "object Form1: TForm1\r\n  Caption = 'Hello, world'\r\nend\r\n";
        // The new caption is seven characters longer, so a size copied from the original's header
        // would be wrong.
        Write(Path("edited.txt"), edited);
        ASSERT_EQ(Run({"--into", Path("orig.dfm"), Path("edited.txt"), Path("new.dfm")}), kSuccess) << err_.str();
        const std::string newForm = formfile::TextToFormFile(edited);
        const std::string got = Read(Path("new.dfm"));
        // That makes 16, of which the last four bytes are the size. The checks therefore split at
        // 12: what lies before comes from the original, the size and the form from the new
        // conversion.
        const std::size_t header = 3 + 7 + 6;  // name, its 0, flags, size
        // The difference is what follows the form in the original: 0, 6924, 0 and 1 bytes in the
        // four cases.
        ASSERT_EQ(got.size(), newForm.size() + (c.original.size() - plain.size()));
        EXPECT_EQ(got.substr(0, header - 4), c.original.substr(0, header - 4)) << "the original's header";
        // Changing a flag keeps the length, so the original's tail starts at plain.size() in each
        // case. Where there is no tail, substr at exactly the end gives an empty string and does
        // not throw.
        EXPECT_EQ(got.substr(header - 4), newForm.substr(header - 4) + c.original.substr(plain.size()))
            << "the new form's size, the new form, the original's bytes after it";
    }
}

TEST_F(ToBinary, IntoSomethingThatIsNoFormFails) {
    Write(Path("in.txt"), "object Form1: TForm1\r\nend\r\n");
    Write(Path("notes.dfm"), "notes");
    Write(Path("out.dfm"), "old");
    // The input text is good, so the failure comes from wrapping it like the original. That
    // happens before the command opens OUT, which is why "old" survives.
    EXPECT_EQ(Run({"--into", Path("notes.dfm"), Path("in.txt"), Path("out.dfm")}), kFailure);
    EXPECT_EQ(err_.str(), "Invalid stream format. Not a binary form file: it begins with \"notes\" (a text).\n");
    EXPECT_EQ(Read(Path("out.dfm")), "old");
    EXPECT_EQ(Run({"--into"}), kUsage);
}

}  // namespace
}  // namespace vsk::cli
