// The Windows icon file made from the XPM picture.
#include "ui/core/icon_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "ui/core/vesko_icon.xpm"

namespace vsk::ui {
namespace {

unsigned U16At(const std::string& s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}
std::uint32_t U32At(const std::string& s, std::size_t at) { return U16At(s, at) | U16At(s, at + 2) << 16; }

// Palette index of pixel x, y (y from the top) and whether the mask hides it.
struct Pixel {
    int colour;
    bool transparent;
};
Pixel PixelAt(const std::string& icon, int x, int y) {
    const std::size_t bits = 22 + 40 + 64;
    const int bottomUp = 31 - y;
    const unsigned char pair = static_cast<unsigned char>(icon[bits + static_cast<std::size_t>(bottomUp * 16 + x / 2)]);
    const unsigned char mask =
        static_cast<unsigned char>(icon[bits + 512 + static_cast<std::size_t>(bottomUp * 4 + x / 8)]);
    return {x % 2 == 0 ? pair >> 4 : pair & 0x0F, (mask & (0x80 >> (x % 8))) != 0};
}

TEST(IconFile, OneSixteenColourImageOfThePicture) {
    const std::string icon = IconFileFromXpm(vesko_icon_xpm);
    ASSERT_EQ(icon.size(), 22u + 40 + 64 + 512 + 128);
    EXPECT_EQ(U16At(icon, 2), 1u);   // an icon
    EXPECT_EQ(U16At(icon, 4), 1u);   // one image
    EXPECT_EQ(static_cast<unsigned char>(icon[6]), 32);
    EXPECT_EQ(static_cast<unsigned char>(icon[7]), 32);
    EXPECT_EQ(static_cast<unsigned char>(icon[8]), 16);
    EXPECT_EQ(U16At(icon, 12), 4u);  // bits a pixel
    EXPECT_EQ(U32At(icon, 14), icon.size() - 22);
    EXPECT_EQ(U32At(icon, 18), 22u);
    EXPECT_EQ(U32At(icon, 22), 40u);
    EXPECT_EQ(U32At(icon, 26), 32u);
    EXPECT_EQ(U32At(icon, 30), 64u);  // colour bits and mask

    // Pixels of the picture: transparent corner, the form's black frame, its
    // navy title bar, silver face.
    struct Case {
        int x, y;
        Pixel expected;
    } cases[] = {
        {0, 0, {0, true}}, {1, 2, {0, false}}, {2, 3, {4, false}}, {2, 7, {7, false}}, {31, 31, {0, true}},
    };
    for (const Case& c : cases) {
        const Pixel p = PixelAt(icon, c.x, c.y);
        EXPECT_EQ(p.colour, c.expected.colour) << c.x << "," << c.y;
        EXPECT_EQ(p.transparent, c.expected.transparent) << c.x << "," << c.y;
    }
}

TEST(IconFile, PicturesItCannotTakeAreRefused) {
    const char* const twoCharacters[] = {"2 1 1 2", "aa c #000000", "aaaa"};
    const char* const otherColour[] = {"1 1 1 1", "a c #123456", "a"};
    const char* const unknownPixel[] = {"1 1 1 1", "a c #000000", "b"};
    const char* const shortRow[] = {"2 1 1 1", "a c #000000", "a"};
    for (const char* const* xpm : {twoCharacters, otherColour, unknownPixel, shortRow})
        EXPECT_THROW(IconFileFromXpm(xpm), std::invalid_argument) << xpm[0];
}

// The Windows resources carry the committed file; it must be the picture.
TEST(IconFile, CommittedIconIsThePicture) {
    std::ifstream in(VSK_SOURCE_DIR "/ui/win32/vesko_icon.ico", std::ios::binary);
    ASSERT_TRUE(in) << "ui/win32/vesko_icon.ico is missing";
    std::ostringstream committed;
    committed << in.rdbuf();
    EXPECT_TRUE(committed.str() == IconFileFromXpm(vesko_icon_xpm))
        << "ui/win32/vesko_icon.ico differs from ui/core/vesko_icon.xpm: remake it with vsk_make_icon";
}

}  // namespace
}  // namespace vsk::ui
