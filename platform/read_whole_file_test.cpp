#include <gtest/gtest.h>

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
