#include "language/ascii_case.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vsk::engine {
namespace {

TEST(UpperAscii, TouchesAsciiLettersOnly) {
    for (int c = 0; c < 256; ++c) {
        const char in = static_cast<char>(c);
        const char expected = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : in;
        EXPECT_EQ(UpperAscii(in), expected) << c;
    }
}

// Every byte value in every position of a word, with neighbours that carry
// into it if the word arithmetic leaked from byte to byte.
TEST(UpperAscii, WordFormAgreesWithTheByteFormForEveryByteInEveryPosition) {
    for (int neighbour : {0x00, 0x7F, 0x80, 0xFF, int('a'), int('z'), int('{'), int('`')}) {
        for (int position = 0; position < 8; ++position) {
            for (int c = 0; c < 256; ++c) {
                char bytes[8];
                for (char& b : bytes) b = static_cast<char>(neighbour);
                bytes[position] = static_cast<char>(c);
                char expected[8];
                for (int i = 0; i < 8; ++i) expected[i] = UpperAscii(bytes[i]);
                const std::uint64_t word = UpperAsciiWord(LoadWord(bytes));
                ASSERT_EQ(word, LoadWord(expected)) << "byte " << c << " at " << position << " among " << neighbour;
            }
        }
    }
}

bool StartsWithUpperByBytes(std::string_view text, std::string_view upper) {
    if (text.size() < upper.size()) return false;
    for (std::size_t i = 0; i < upper.size(); ++i)
        if (UpperAscii(text[i]) != upper[i]) return false;
    return true;
}

// Keywords of every length up to 26 against texts that match them in mixed
// case, differ in one byte (often by bit 5 alone), or are too short.
TEST(StartsWithUpperAscii, AgreesWithTheByteFormOnEveryKeywordLength) {
    std::mt19937 random(20261215);
    const std::string alphabet = "ABCXYZ.= _@[`{\x80\xC1\xE1\xFF";
    for (std::size_t length = 0; length <= 26; ++length) {
        for (int round = 0; round < 300; ++round) {
            std::string keyword;
            for (std::size_t i = 0; i < length; ++i) keyword += alphabet[random() % 8];  // no lower case
            std::string text = keyword;
            for (char& c : text)
                if (c >= 'A' && c <= 'Z' && random() % 2) c = static_cast<char>(c + 32);
            text += std::string(random() % 4, 'q');
            if (length > 0 && round % 3 == 1) {
                std::size_t at = random() % length;
                text[at] = round % 2 ? static_cast<char>(text[at] ^ 0x20) : alphabet[random() % alphabet.size()];
            }
            if (round % 7 == 2 && !text.empty()) text.resize(random() % text.size());
            EXPECT_EQ(StartsWithUpperAscii(text, keyword), StartsWithUpperByBytes(text, keyword))
                << "text '" << text << "' keyword '" << keyword << "'";
        }
    }
}

}  // namespace
}  // namespace vsk::engine
