/*
 * Checks the decimal reader bit by bit, since printed or rounded values would hide an error in the
 * last place. A helper turns each outcome, value or refusal, into one string, which the tables of
 * fixed cases and the locale test compare. A randomized test calls the reader directly and takes
 * strtold as its reference.
 */
#include "formfile/decimal_to_extended.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace vsk::formfile {
namespace {

// The 10 bytes of the x87 format as hex, lowest address first.
std::string ExtendedHex(long double v) {
    // long double may occupy 12 or 16 bytes, but only the first 10 carry the value; the rest is
    // padding with unspecified content and must stay out of the comparison.
    unsigned char b[sizeof(long double)];
    std::memcpy(b, &v, sizeof v);
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < 10; ++i) {
        if (i) s += ' ';
        s += digits[b[i] >> 4];
        s += digits[b[i] & 15];
    }
    return s;
}

// The status words cannot collide with a hex dump, so a single string comparison checks both the
// status and the bits.
std::string Convert(const std::string& text) {
    long double v = 0;
    DecimalStatus st = DecimalToExtended(text, &v);
    if (st == DecimalStatus::Malformed) return "malformed";
    if (st == DecimalStatus::Overflow) return "overflow";
    return ExtendedHex(v);
}

// The last two bytes hold sign and exponent, the eight before them the significand with its
// leading one stored. For 1.5 the exponent is 3FFF, the bias itself, and the top byte C0 is binary
// 1.1; a minus sign turns 3F into BF.
TEST(DecimalToExtended, GivesTheExactBitsOfTheNearestExtended) {
    struct Case {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"1.5", "00 00 00 00 00 00 00 C0 FF 3F"},
        {"100.000000000000000000", "00 00 00 00 00 00 00 C8 05 40"},
        {"-1.500000000000000000", "00 00 00 00 00 00 00 C0 FF BF"},
        {"0.1", "CD CC CC CC CC CC CC CC FB 3F"},
        {"0.100000000000000000", "CD CC CC CC CC CC CC CC FB 3F"},
        {"1E2", "00 00 00 00 00 00 00 C8 05 40"},
        {"1e+2", "00 00 00 00 00 00 00 C8 05 40"},
        {"10000e-2", "00 00 00 00 00 00 00 C8 05 40"},
        {"1.", "00 00 00 00 00 00 00 80 FF 3F"},
        {".5", "00 00 00 00 00 00 00 80 FE 3F"},
        {"-.5", "00 00 00 00 00 00 00 80 FE BF"},
        {"0.0", "00 00 00 00 00 00 00 00 00 00"},
        {"-0.0", "00 00 00 00 00 00 00 00 00 80"},
        {"0e99999999999999999999", "00 00 00 00 00 00 00 00 00 00"},
        {"000000000000000000000000000001.5", "00 00 00 00 00 00 00 C0 FF 3F"},
        // 2^64 + 1 lies halfway between two extended values: ties go to the even one.
        {"18446744073709551617", "00 00 00 00 00 00 00 80 3F 40"},
        {"18446744073709551619", "02 00 00 00 00 00 00 80 3F 40"},
        {"18446744073709551617.000000000000000000001", "01 00 00 00 00 00 00 80 3F 40"},
        // Largest finite value, and the smallest denormal.
        {"1.18973149535723176502e4932", "FF FF FF FF FF FF FF FF FE 7F"},
        {"3.6452e-4951", "01 00 00 00 00 00 00 00 00 00"},
        {"1e-5000", "00 00 00 00 00 00 00 00 00 00"},
        {"-1e-99999999999", "00 00 00 00 00 00 00 00 00 80"},
        // A date with a time of day: more than 18 significant digits.
        {"37987.64583333333333333", "55 55 55 55 55 A5 63 94 0E 40"},
    };
    for (const Case& c : cases) EXPECT_EQ(Convert(c.text), c.bytes) << c.text;
}

// strtold itself would accept " 1", "0x10", "inf" and "nan", so these cases show that the reader's
// own scan refuses them first. Among the large ones, 1e4933 passes the magnitude bound (1 + 4933 =
// 4934) and is caught as an infinite result, while -1e99999 stops at the bound.
TEST(DecimalToExtended, RefusesWhatIsNoNumberAndWhatIsTooLarge) {
    for (const char* text : {"", "-", ".", "-.", "1.2.3", "1e", "1e+", "1e-", "1-2", "+1", "1..",
                             "e5", "--1", "1e5.5", " 1", "1 ", "1e+-2", "0x10", "inf", "nan", "1,5"})
        EXPECT_EQ(Convert(text), "malformed") << text;
    for (const char* text : {"1.2e4932", "1e4933", "-1e99999", "1e999999999999999999999999"})
        EXPECT_EQ(Convert(text), "overflow") << text;
}

// The quick path (up to 19 digits, exponent within +-27) must agree with the
// C library's correctly rounded reading of the same number.
TEST(DecimalToExtended, QuickPathAgreesWithFullConversion) {
    // The fixed seed gives the same numbers on every run, so a failure can be repeated.
    std::mt19937_64 random(12345);
    for (int i = 0; i < 20000; ++i) {
        int digitCount = 1 + static_cast<int>(random() % 19);
        std::string digits;
        for (int d = 0; d < digitCount; ++d) digits += static_cast<char>('0' + random() % 10);
        // The remainder 0 to 54 becomes -27 to 27. Trailing zeros are moved into the exponent by
        // the reader, so 10e27 turns into 1 with exponent 28 and goes through strtold after all.
        int exponent = static_cast<int>(random() % 55) - 27;
        std::string text = digits + "e" + std::to_string(exponent);
        long double expected = std::strtold(text.c_str(), nullptr);
        // The texts carry no minus sign, so -1 can never pass for a converted value.
        long double got = -1;
        ASSERT_EQ(DecimalToExtended(text, &got), DecimalStatus::Ok) << text;
        ASSERT_EQ(ExtendedHex(got), ExtendedHex(expected)) << text;
    }
}

TEST(DecimalToExtended, DoesNotDependOnTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the query returned.
    std::string saved = previous ? previous : "C";
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "da_DK.UTF-8", "German_Germany.1252"};
    bool found = false;
    // Locale names differ between platforms; the first one accepted stays in force, and a refused
    // name leaves the locale unchanged.
    for (const char* name : commaLocales)
        if (std::setlocale(LC_NUMERIC, name)) {
            found = true;
            break;
        }
    if (!found) GTEST_SKIP() << "no locale with a decimal comma is installed";
    // One text for each route: 1.5 is divided by a table power, the second has 23 digits, more
    // than the 19 of the quick path, and the third has one digit but an exponent below -27.
    std::string quick = Convert("1.5");
    std::string full = Convert("1234567890123456789012.5");
    std::string tiny = Convert("0.000000000000000000000000000000001");
    // The locale belongs to the whole process, so it is put back before the checks, which convert
    // the same texts again under the saved one.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(quick, Convert("1.5"));
    EXPECT_EQ(full, Convert("1234567890123456789012.5"));
    EXPECT_EQ(tiny, Convert("0.000000000000000000000000000000001"));
}

}  // namespace
}  // namespace vsk::formfile
