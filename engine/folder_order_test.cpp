#include "engine/folder_order.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vsk::engine {
namespace {

// Names sorted as Windows lists them on NTFS: letter case ignored by
// upper-casing UTF-16 code units, so "_" (0x5F) comes after the letters
// and digits, and accented letters after every ASCII one.
TEST(FolderOrder, AsWindowsListsNames) {
    const std::vector<std::string> shuffled = {
        "\xC3\xA9t\xC3\xA9.dfm",  // été
        "Zeta.DFM",  "b.dfm", "_x.dfm", "A.DFM", "a1.dfm", "10.dfm", "9.dfm",
        "\xD0\xB0.dfm",  // Cyrillic а
        "\xC3\x89TA.dfm",  // ÉTA
        "\xE6.dfm",  // no UTF-8: after every letter
        "\xC3\x96l.dfm",  // Öl
        "a.dfm",
    };
    std::vector<std::string> sorted = shuffled;
    std::stable_sort(sorted.begin(), sorted.end(), WindowsListsBefore);
    EXPECT_EQ(sorted, (std::vector<std::string>{"10.dfm", "9.dfm", "A.DFM", "a.dfm", "a1.dfm", "b.dfm", "Zeta.DFM",
                                                 "_x.dfm", "\xC3\x89TA.dfm", "\xC3\xA9t\xC3\xA9.dfm", "\xC3\x96l.dfm",
                                                 "\xD0\xB0.dfm", "\xE6.dfm"}));

    std::vector<platform::FolderEntry> entries;
    for (const std::string& n : shuffled) entries.push_back({n, false, false, false, false});
    SortAsWindowsLists(entries);
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    EXPECT_EQ(names, sorted);
}

TEST(FolderOrder, UpperCaseOfTheProductsScripts) {
    struct Case {
        const char* lower;
        const char* upper;
    } cases[] = {
        {"\xC5\x91", "\xC5\x90"},  // ő Ő
        {"\xC5\xB1", "\xC5\xB0"},  // ű Ű
        {"\xC5\xBE", "\xC5\xBD"},  // ž Ž
        {"\xC4\xBE", "\xC4\xBD"},  // ľ Ľ
        {"\xD1\x91", "\xD0\x81"},  // ё Ё
        {"\xD1\x8F", "\xD0\xAF"},  // я Я
        {"\xC3\xBF", "\xC5\xB8"},  // ÿ Ÿ
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower);
        EXPECT_EQ(WindowsSortKey(c.lower), WindowsSortKey(c.upper));
    }
    EXPECT_NE(WindowsSortKey("\xC3\xB7"), WindowsSortKey("\xC3\x97")) << "÷ and × are no pair";
    EXPECT_EQ(WindowsSortKey("\xE6"), std::u16string(1, char16_t{0xDCE6}));
}

}  // namespace
}  // namespace vsk::engine
