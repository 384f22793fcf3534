#include "platform/secure_random.h"

#include <gtest/gtest.h>

#include <set>

namespace vsk::platform {
namespace {

TEST(SecureRandom, GivesTheBytesAskedForAndNeverTheSameTwice) {
    EXPECT_EQ(SecureRandomBytes(0).size(), 0u);
    EXPECT_EQ(SecureRandomBytes(33).size(), 33u);
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const std::string hex = SecureRandomHex(16);
        ASSERT_EQ(hex.size(), 32u);
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
        EXPECT_TRUE(seen.insert(hex).second) << "repeated " << hex;
    }
}

TEST(SecureRandom, UsesEveryByteValue) {
    // 64 KiB from a uniform source holds each of the 256 values (the chance
    // of one missing is below 1e-100).
    const std::string bytes = SecureRandomBytes(1 << 16);
    std::set<unsigned char> values(bytes.begin(), bytes.end());
    EXPECT_EQ(values.size(), 256u);
}

}  // namespace
}  // namespace vsk::platform
