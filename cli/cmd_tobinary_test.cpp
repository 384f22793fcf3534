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
        dir_ = fs::path(VSK_BINARY_DIR) / "test-tmp" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const char* name) const { return (dir_ / name).string(); }
    static void Write(const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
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
    ASSERT_EQ(Run({Path("in.txt"), Path("old.dfm")}), kSuccess) << err_.str();
    EXPECT_EQ(Read(Path("old.dfm")), formfile::TextToFormFile(text));
}

TEST_F(ToBinary, AFailureLeavesNoOutput) {
    Write(Path("in.txt"), "object Form1: TForm1\r\n  Caption 'Hello'\r\nend\r\n");
    EXPECT_EQ(Run({Path("in.txt"), Path("out.dfm")}), kFailure);
    EXPECT_EQ(err_.str(), "''='' expected on line 2.\n");
    EXPECT_FALSE(fs::exists(Path("out.dfm")));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // An existing output keeps its content.
    Write(Path("old.dfm"), "previous");
    EXPECT_EQ(Run({Path("in.txt"), Path("old.dfm")}), kFailure);
    EXPECT_EQ(Read(Path("old.dfm")), "previous");

    Write(Path("bad-number.txt"), "object Form1: TForm1\r\n  Left = 1-2\r\nend\r\n");
    EXPECT_EQ(Run({Path("bad-number.txt"), Path("out.dfm")}), kFailure);
    EXPECT_EQ(err_.str(), "'1-2' is not a valid floating point value.\n");
    EXPECT_FALSE(fs::exists(Path("out.dfm")));
}

TEST_F(ToBinary, MissingInputAndWrongArguments) {
    EXPECT_EQ(Run({Path("missing.txt"), Path("out.dfm")}), kFailure);
    EXPECT_NE(err_.str().find("missing.txt"), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(Path("out.dfm")));
    Write(Path("in.txt"), "object A: T\r\nend\r\n");
    EXPECT_EQ(Run({Path("in.txt"), Path("no-such-folder/out.dfm")}), kFailure);
    EXPECT_NE(err_.str().find("Cannot create file"), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(Path("no-such-folder")));
    EXPECT_EQ(Run({Path("in.txt")}), kUsage);
    EXPECT_EQ(Run({}), kUsage);
}

}  // namespace
}  // namespace vsk::cli
