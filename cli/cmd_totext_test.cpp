/*
 * Runs totext through Main on small files and checks the exit code, the exact messages and what is
 * left in the folder. The binary input is built by hand in SmallForm, so the expected text does
 * not depend on the converter for the other direction. Failures are provoked before, during and
 * after the conversion, and in each case OUT must be absent or unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/cli.h"
#include "formfile/resource_header.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

namespace fs = std::filesystem;

class ToTextCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The system's temporary folder is shared with other programs, hence the prefix; the
        // test's name keeps tests running side by side apart.
        dir_ = fs::temp_directory_path() /
               ("vsk_totext_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const char* name) const { return (dir_ / name).string(); }
    static void Write(const std::string& path, const std::string& data) {
        std::ofstream(path, std::ios::binary) << data;
    }
    int Run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return Main(args, {out_, err_});
    }

    fs::path dir_;
    std::ostringstream out_, err_;
};

// A form with a single property: each name follows its length, and Tag is a type byte 2 and the
// value 7. The literal is split after \x05 because the F of Form1 is a hex digit and would join
// the escape. The two closing zeros are appended separately, since a string built from a literal
// ends at its first zero.
std::string SmallForm() {
    const std::string binary = std::string("TPF0\x06TForm1\x05" "Form1\x03Tag\x02\x07") + std::string(2, '\0');
    return formfile::MakeResourceHeader("TForm1", binary.size()) + binary;
}

TEST_F(ToTextCommand, WritesTheTextForm) {
    Write(Path("in.dfm"), SmallForm());
    ASSERT_EQ(Run({"totext", Path("in.dfm"), Path("out.txt")}), kSuccess) << err_.str();
    EXPECT_EQ(platform::ReadWholeFile(Path("out.txt")), "object Form1: TForm1\r\n  Tag = 7\r\nend\r\n");
    EXPECT_EQ(err_.str(), "");
    // An existing OUT is replaced.
    ASSERT_EQ(Run({"totext", Path("in.dfm"), Path("out.txt")}), kSuccess) << err_.str();
    EXPECT_EQ(platform::ReadWholeFile(Path("out.txt")), "object Form1: TForm1\r\n  Tag = 7\r\nend\r\n");
}

TEST_F(ToTextCommand, AFailureLeavesNoOutput) {
    Write(Path("text.dfm"), "object Form1: TForm1\r\nend\r\n");
    EXPECT_EQ(Run({"totext", Path("text.dfm"), Path("out.txt")}), kFailure);
    EXPECT_EQ(err_.str(), "Invalid stream format. Not a binary form file: it begins with \"object Form1: TForm1#13#10en...\" "
                          "(a form's text form). vsktrans tobinary makes a binary form file of it.\n");
    EXPECT_FALSE(fs::exists(Path("out.txt")));

    // A form cut short: an existing OUT keeps its content, nothing is left beside it.
    std::string cut = SmallForm();
    // Takes off the two closing zeros and the 7, so the data ends just where Tag's value should be
    // read, while the header still gives the full size.
    cut.resize(cut.size() - 3);
    Write(Path("cut.dfm"), cut);
    Write(Path("old.txt"), "old");
    EXPECT_EQ(Run({"totext", Path("cut.dfm"), Path("old.txt")}), kFailure);
    EXPECT_EQ(err_.str(), "Stream read error.\n");
    EXPECT_EQ(platform::ReadWholeFile(Path("old.txt")), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);  // text, cut, old

    // OUT cannot be written: nothing is left behind.
    Write(Path("in.dfm"), SmallForm());
    EXPECT_EQ(Run({"totext", Path("in.dfm"), Path("no-folder/out.txt")}), kFailure);
    EXPECT_FALSE(fs::exists(Path("no-folder")));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);  // + in

    EXPECT_EQ(Run({"totext", Path("missing.dfm"), Path("out.txt")}), kFailure);
    // The reason's wording depends on the system, so a helper supplies it.
    EXPECT_EQ(err_.str(), "Cannot open file " + Path("missing.dfm") + ": " + vsk::test::NoSuchFileReason() + ".\n");
    EXPECT_FALSE(fs::exists(Path("out.txt")));
}

TEST_F(ToTextCommand, WrongArgumentsAreAUsageError) {
    EXPECT_EQ(Run({"totext", Path("in.dfm")}), kUsage);
    EXPECT_NE(err_.str().find("usage: vsktrans totext IN.dfm OUT.txt"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace vsk::cli
