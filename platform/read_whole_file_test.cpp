#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/large_buffer.h"
#include "platform/test_tree.h"

namespace vsk::platform {
namespace {

// Files read whole come back byte for byte whatever their size: empty, one
// byte, around the size of the reading pieces and of several of them.
TEST(ReadWholeFile, GivesEveryByteOfFilesOfAnySize) {
    test::TempTree tree;
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{256} * 1024 - 1, std::size_t{256} * 1024,
                             std::size_t{256} * 1024 + 1, std::size_t{5} * 1024 * 1024 + 7}) {
        std::string content(size, '\0');
        for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 2654435761u) >> 13);
        tree.Write("f.bin", content);
        const std::string read = ReadWholeFile(tree.Path("f.bin"));
        ASSERT_EQ(read.size(), size);
        EXPECT_TRUE(read == content) << size;
    }
    EXPECT_THROW(ReadWholeFile(tree.Path("missing.bin")), EFOpenError);
}

// A form's owner extends it while it is read (after its first byte): the
// reader takes nothing past the size found at the open, and says why it
// stopped: changed, or the limit's refusal for a form grown past it.
struct Growth {
    const char* name;
    std::uint64_t grownTo;  // 0: not grown
    std::string (*message)(const std::string& path);  // null: read whole
};

const Growth kGrowths[] = {
    {"NotGrown", 0, nullptr},
    {"GrownWithinTheLimit", 900 * 1024,
     [](const std::string& path) {
         return "The form file " + path + " was changed by another program during the translation";
     }},
    {"GrownPastTheLimit", 8ull << 30,
     [](const std::string& path) { return "Cannot open file " + path + ": larger than 256 MB, which no form file is"; }},
};

class FormGrowingWhileRead : public ::testing::TestWithParam<Growth> {};

TEST_P(FormGrowingWhileRead, IsReadNoFurtherThanItsSizeAtTheOpen) {
    const Growth& g = GetParam();
    if (g.grownTo) VSK_SKIP_ON_WINDOWS("the form is open shared with nobody there: no program can extend it");
    test::TempTree tree;
    const std::string path = tree.Path("GROWS.DFM");
    const std::string content(600 * 1024, 'k');
    tree.Write("GROWS.DFM", content);
    InputFile form(path, Links::Refuse);
    std::string read(1, '\0');
    ASSERT_EQ(form.Read(read.data(), 1), 1u);
    if (g.grownTo) {
        std::error_code ec;
        std::filesystem::resize_file(path, g.grownTo, ec);  // sparse: no room taken
        ASSERT_FALSE(ec) << ec.message();
    }
    std::unique_ptr<char[]> buffer(new char[1 << 16]);
    try {
        while (std::size_t n = form.Read(buffer.get(), 1 << 16)) read.append(buffer.get(), n);
    } catch (const Exception& e) {
        ASSERT_TRUE(g.message) << e.what();
        EXPECT_EQ(e.Message(), g.message(path));
        EXPECT_TRUE(read == content) << "read up to its old end and no further: " << read.size();
        return;
    }
    EXPECT_FALSE(g.message) << "read to its end, " << read.size() << " bytes";
    EXPECT_TRUE(read == content);
}

INSTANTIATE_TEST_SUITE_P(EachWay, FormGrowingWhileRead, ::testing::ValuesIn(kGrowths),
                         [](const auto& info) { return std::string(info.param.name); });

// The huge-page hint changes nothing a buffer holds, before or after.
TEST(LargeBuffer, ReservingLargeKeepsTheContent) {
    std::string text = "kept";
    ReserveLarge(text, std::size_t{9} * 1024 * 1024);
    EXPECT_EQ(text, "kept");
    EXPECT_GE(text.capacity(), std::size_t{9} * 1024 * 1024);
    text.append(std::size_t{9} * 1024 * 1024 - 4, 'z');
    EXPECT_EQ(text.substr(0, 5), "keptz");
    EXPECT_EQ(text.back(), 'z');
}

}  // namespace
}  // namespace vsk::platform
