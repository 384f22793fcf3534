/*
 * Checks that StartPath adds a separator only to a non-empty path lacking one.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <string>

namespace vsk::platform {
namespace {

TEST(StartPath, AppendsTheSeparatorOnlyWhereMissing) {
    EXPECT_EQ(StartPath(""), "");
    const std::string tree = std::string("tree") + platform::kPathSeparator;
    EXPECT_EQ(StartPath("tree"), tree);
    EXPECT_EQ(StartPath(tree), tree);
    // Holds on Windows too, where both slashes count as separators.
    EXPECT_EQ(StartPath("tree/"), "tree/");
    EXPECT_EQ(StartPath("/"), "/");
}

}  // namespace
}  // namespace vsk::platform
