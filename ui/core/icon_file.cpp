/*
 * Turns the text lines of an XPM picture into the bytes of an icon file, returned as one string.
 * The colour lines become a map from character to palette index, and the pixel rows are then
 * packed into two zero-filled planes, colour and mask. Output starts only after that, because the
 * directory and the bitmap header state the planes' sizes. The little-endian helpers append to the
 * string, so the order of the calls is the file's layout. Refused input throws before any output
 * is written.
 */
#include "ui/core/icon_file.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace vsk::ui {

namespace {

// The 16 standard colours in the order of the system palette.
constexpr std::array<std::uint32_t, 16> kStandardColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Keeps the low eight bits only, which lets U16 pass its value unmasked: 0x1234 is appended as 34
// 12.
void U8(std::string& out, unsigned v) { out += static_cast<char>(v & 0xFF); }
void U16(std::string& out, unsigned v) {
    U8(out, v);
    U8(out, v >> 8);
}
void U32(std::string& out, std::uint32_t v) {
    U16(out, v & 0xFFFF);
    U16(out, v >> 16);
}

[[noreturn]] void Bad(const std::string& why) { throw std::invalid_argument("icon picture: " + why); }

}  // namespace

std::string IconFileFromXpm(const char* const* xpm) {
    int width = 0, height = 0, colours = 0, perPixel = 0;
    // The limit of 256 comes from the directory entry, which has one byte for each side.
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 || perPixel != 1 ||
        width <= 0 || width > 256 || height <= 0 || height > 256 || colours <= 0)
        Bad("not a one-character-a-pixel XPM");

    constexpr int kTransparent = -1;
    std::map<char, int> index;  // pixel character -> palette index, or transparent
    for (int i = 1; i <= colours; ++i) {
        const std::string line = xpm[i];
        // In "a c #000000" the character is at 0, " c " at 1 to 3 and the value starts at 4.
        if (line.size() < 5 || line.compare(1, 3, " c ") != 0) Bad("colour line '" + line + "'");
        const std::string value = line.substr(4);
        if (value == "None") {
            index[line[0]] = kTransparent;
            continue;
        }
        unsigned rgb = 0;
        if (value.size() != 7 || std::sscanf(value.c_str(), "#%6x", &rgb) != 1) Bad("colour '" + value + "'");
        int found = -1;
        for (std::size_t c = 0; c < kStandardColours.size(); ++c)
            if (kStandardColours[c] == rgb) found = static_cast<int>(c);
        if (found < 0) Bad("colour '" + value + "' is not one of the 16 standard colours");
        // A character defined twice keeps its last colour.
        index[line[0]] = found;
    }

    // Rows of both planes are padded to whole 32-bit units: a width of 33 takes 20 bytes of colour
    // and 8 of mask.
    const int xorRow = ((width * 4 + 31) / 32) * 4;
    const int andRow = ((width + 31) / 32) * 4;
    std::string xorBits(static_cast<std::size_t>(xorRow * height), '\0');
    std::string andBits(static_cast<std::size_t>(andRow * height), '\0');
    for (int y = 0; y < height; ++y) {
        const std::string row = xpm[1 + colours + y];
        if (static_cast<int>(row.size()) != width) Bad("row " + std::to_string(y) + " is not " + std::to_string(width) + " wide");
        const int bottomUp = height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const auto it = index.find(row[static_cast<std::size_t>(x)]);
            if (it == index.end()) Bad(std::string("pixel '") + row[static_cast<std::size_t>(x)] + "' has no colour");
            // Transparent pixels must be black, since Windows combines the colour bits with the
            // background by XOR.
            const int colour = it->second == kTransparent ? 0 : it->second;
            if (it->second == kTransparent)
                andBits[static_cast<std::size_t>(bottomUp * andRow + x / 8)] |= static_cast<char>(0x80 >> (x % 8));
            // Two pixels share a byte, the left one in the high half: x = 5 is the low half of
            // byte 2.
            char& pair = xorBits[static_cast<std::size_t>(bottomUp * xorRow + x / 2)];
            pair = static_cast<char>(pair | (x % 2 == 0 ? colour << 4 : colour));
        }
    }

    constexpr std::uint32_t kHeader = 40, kPalette = 16 * 4, kDirectory = 6 + 16;
    // For 32 by 32 pixels this is 40 + 64 + 512 + 128 = 744 bytes.
    const std::uint32_t image = kHeader + kPalette + static_cast<std::uint32_t>(xorBits.size() + andBits.size());
    std::string out;
    // The directory: one image.
    U16(out, 0);
    U16(out, 1);
    U16(out, 1);
    U8(out, static_cast<unsigned>(width == 256 ? 0 : width));
    U8(out, static_cast<unsigned>(height == 256 ? 0 : height));
    U8(out, 16);
    U8(out, 0);
    U16(out, 1);
    U16(out, 4);
    U32(out, image);
    U32(out, kDirectory);
    // The image: a bitmap header whose height counts the colour bits and the mask.
    U32(out, kHeader);
    U32(out, static_cast<std::uint32_t>(width));
    U32(out, static_cast<std::uint32_t>(2 * height));
    U16(out, 1);
    U16(out, 4);
    U32(out, 0);
    U32(out, static_cast<std::uint32_t>(xorBits.size() + andBits.size()));
    U32(out, 0);
    U32(out, 0);
    U32(out, 16);
    U32(out, 0);
    for (std::uint32_t rgb : kStandardColours) {
        // Palette entries are stored blue, green, red, zero, so 0x800000 becomes 00 00 80 00.
        U8(out, rgb & 0xFF);
        U8(out, (rgb >> 8) & 0xFF);
        U8(out, (rgb >> 16) & 0xFF);
        U8(out, 0);
    }
    return out + xorBits + andBits;
}

}  // namespace vsk::ui
