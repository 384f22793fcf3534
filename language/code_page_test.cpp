/*
 * Tests the code page tables and the names that select them. The first test runs through all bytes
 * and all code points to show that the two directions agree; that alone would also accept a table
 * with a wrong but unique character, so the next two pin the undefined positions and chosen
 * letters to fixed values. The last two cover file names and typed names.
 */
#include "language/code_page.h"

#include <gtest/gtest.h>

#include <vector>

namespace vsk::engine {
namespace {

// The round trip test sees only the code pages listed here, so a new enumerator has to be added by
// hand.
const CodePage kAll[] = {CodePage::Windows1250, CodePage::Windows1251, CodePage::Windows1252};

// Every byte: defined ones come back from their character, undefined ones
// have none; and every character up to U+FFFF that gets a byte gets the one
// that stands for it, so no two bytes share a character.
TEST(CodePage, EveryByteRoundTripsAndNoOtherCharacterHasAPlace) {
    for (CodePage cp : kAll) {
        int defined = 0;
        for (int b = 0; b < 256; ++b) {
            const char32_t c = ToUnicode(cp, static_cast<unsigned char>(b));
            if (c == kNoCharacter) continue;
            ++defined;
            std::optional<unsigned char> back = FromUnicode(cp, c);
            // ASSERT and not EXPECT, because the next line dereferences `back`.
            ASSERT_TRUE(back) << CodePageName(cp) << " byte " << b;
            EXPECT_EQ(*back, b) << CodePageName(cp);
        }
        int placed = 0;
        // Goes beyond U+FFFF although the tables end there: a lookup that cut its argument to 16
        // bits would give U+120AC the byte of U+20AC, and this loop would notice.
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            std::optional<unsigned char> byte = FromUnicode(cp, c);
            if (!byte) continue;
            ++placed;
            EXPECT_EQ(ToUnicode(cp, *byte), c) << CodePageName(cp) << " U+" << std::hex << static_cast<unsigned>(c);
        }
        // Each placed character leads back from its byte, so no two can share one and `placed`
        // cannot exceed `defined`. Fewer would mean that two bytes stand for one character. For
        // Windows-1252 both are 256 - 5 = 251.
        EXPECT_EQ(placed, defined) << CodePageName(cp);
        for (int b = 0; b < 0x80; ++b) EXPECT_EQ(ToUnicode(cp, static_cast<unsigned char>(b)), static_cast<char32_t>(b));
    }
}

// The positions the code pages leave undefined, as Microsoft's tables have them.
TEST(CodePage, UndefinedPositionsAreRefused) {
    const std::vector<std::pair<CodePage, std::vector<int>>> holes = {
        {CodePage::Windows1250, {0x81, 0x83, 0x88, 0x90, 0x98}},
        {CodePage::Windows1251, {0x98}},
        {CodePage::Windows1252, {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
    };
    for (const auto& [cp, bytes] : holes) {
        int undefined = 0;
        for (int b = 0; b < 256; ++b) undefined += ToUnicode(cp, static_cast<unsigned char>(b)) == kNoCharacter;
        // The right number of holes, together with the check of each listed byte below, proves
        // that there are no others.
        EXPECT_EQ(undefined, static_cast<int>(bytes.size())) << CodePageName(cp);
        for (int b : bytes) EXPECT_EQ(ToUnicode(cp, static_cast<unsigned char>(b)), kNoCharacter) << b;
        // Their C1 control characters have no place either.
        for (int b : bytes) EXPECT_FALSE(FromUnicode(cp, static_cast<char32_t>(b))) << b;
    }
}

// Characters the languages need, from the published code charts.
TEST(CodePage, LettersOfTheLanguagesSitWhereTheChartsPutThem) {
    struct Case {
        CodePage cp;
        char32_t character;
        int byte;  // -1: none
    };
    // Several characters appear under more than one code page on purpose: U+0151 is 0xF5 in
    // Windows-1250 and absent from Windows-1252, and U+00E4 is 0xE4 in both but absent from
    // Windows-1251. The last case takes the early exit for characters above U+FFFF.
    const Case cases[] = {
        {CodePage::Windows1252, U'\u00E4', 0xE4}, {CodePage::Windows1252, U'\u00DF', 0xDF},
        {CodePage::Windows1252, U'\u20AC', 0x80}, {CodePage::Windows1252, U'\u0153', 0x9C},
        {CodePage::Windows1252, U'\u0151', -1},   {CodePage::Windows1252, U'\u0416', -1},
        {CodePage::Windows1250, U'\u0151', 0xF5}, {CodePage::Windows1250, U'\u0171', 0xFB},
        {CodePage::Windows1250, U'\u00E4', 0xE4}, {CodePage::Windows1250, U'\u00E0', -1},
        {CodePage::Windows1251, U'\u0416', 0xC6}, {CodePage::Windows1251, U'\u044F', 0xFF},
        {CodePage::Windows1251, U'\u0401', 0xA8}, {CodePage::Windows1251, U'\u00E4', -1},
        {CodePage::Windows1252, U'\U0001F600', -1},
    };
    for (const Case& c : cases) {
        std::optional<unsigned char> byte = FromUnicode(c.cp, c.character);
        // The expected byte is wrapped in an optional below, so a missing result fails the
        // comparison instead of being dereferenced.
        if (c.byte < 0)
            EXPECT_FALSE(byte) << CodePageName(c.cp) << " U+" << std::hex << static_cast<unsigned>(c.character);
        else
            EXPECT_EQ(byte, std::optional<unsigned char>(static_cast<unsigned char>(c.byte)))
                << CodePageName(c.cp) << " U+" << std::hex << static_cast<unsigned>(c.character);
    }
}

// Besides the ten languages this covers lower case, both kinds of separator, an unknown extension
// and an empty path. In "/tmp/VSKLANG.RUS/VSKLANG.TST" the folder has a Russian file's name and
// must not count.
TEST(CodePage, LanguageFileNamesTellTheCodePage) {
    const std::pair<const char*, CodePage> cases[] = {
        {"VSKLANG.HUN", CodePage::Windows1250},
        {"VSKLANG.RUS", CodePage::Windows1251},
        {"C:\\Vesko\\vsklang.rus", CodePage::Windows1251},
        {"/opt/vesko/VSKLANG.HUN", CodePage::Windows1250},
        {"VSKLANG.DK", CodePage::Windows1252},
        {"VSKLANG.FIN", CodePage::Windows1252},
        {"VSKLANG.FR", CodePage::Windows1252},
        {"VSKLANG.GER", CodePage::Windows1252},
        {"VSKLANG.ITA", CodePage::Windows1252},
        {"VSKLANG.NED", CodePage::Windows1252},
        {"VSKLANG.POR", CodePage::Windows1252},
        {"VSKLANG.SPA", CodePage::Windows1252},
        {"VSKLANG.NEW", CodePage::Windows1252},
        {"/tmp/VSKLANG.RUS/VSKLANG.TST", CodePage::Windows1252},
        {"", CodePage::Windows1252},
    };
    for (const auto& [name, cp] : cases) EXPECT_EQ(CodePageForLanguageFile(name), cp) << name;
}

TEST(CodePage, NamesOnTheCommandLine) {
    EXPECT_EQ(ParseCodePage("1250"), CodePage::Windows1250);
    EXPECT_EQ(ParseCodePage("cp1251"), CodePage::Windows1251);
    EXPECT_EQ(ParseCodePage("Windows-1252"), CodePage::Windows1252);
    // Has the form of a code page number but is none of the three.
    EXPECT_EQ(ParseCodePage("1253"), std::nullopt);
    EXPECT_EQ(ParseCodePage("utf-8"), std::nullopt);
    EXPECT_EQ(ParseCodePage(""), std::nullopt);
    EXPECT_EQ(CodePageName(CodePage::Windows1251), "Windows-1251");
}

}  // namespace
}  // namespace vsk::engine
