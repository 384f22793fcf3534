/*
 * Checks that floating-point values turn into the expected text and that the text leads back to
 * the same bits. The table tests state exact strings for chosen values; the later ones draw values
 * from generators with fixed seeds, so a failing case comes up again on the next run. Numbers are
 * read back with strtold rather than with ReadLongDouble, which the text functions use for their
 * own check. Results are compared as bit patterns, because == would take -0 for 0 and a NaN never
 * equals itself.
 */
#include "formfile/float_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace vsk::formfile {
namespace {

ExtendedBytes Ext(long double v) { return ExtendedFromLongDouble(v); }

// Builds an extended from its parts, low byte first: the mantissa fills bytes 0 to 7, the sign bit
// and 15-bit exponent bytes 8 and 9. Raw(0x3FFF, 0x8000000000000000) is 1.0 and ends in the bytes
// 80 FF 3F. Going around long double allows encodings that arithmetic does not yield.
ExtendedBytes Raw(std::uint16_t word, std::uint64_t mantissa) {
    ExtendedBytes b{};
    for (int i = 0; i < 8; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    b[8] = static_cast<std::uint8_t>(word);
    b[9] = static_cast<std::uint8_t>(word >> 8);
    return b;
}

// Copies the pattern instead of converting the value: 1.5f gives 0x3FC00000, not 1.
std::uint32_t SingleBits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
std::uint64_t DoubleBits(double f) {
    std::uint64_t b;
    std::memcpy(&b, &f, 8);
    return b;
}

// A number token of the text grammar: '-' or digit, then digits and . e E + -,
// then at most one suffix letter.
bool IsNumberToken(const std::string& t, char suffix) {
    if (t.empty()) return false;
    std::string body = t;
    // A suffix of 0 means that none is expected; "1.5s" then fails below, since 's' is not in the
    // character set.
    if (suffix) {
        if (body.back() != suffix) return false;
        body.pop_back();
    }
    if (body.empty() || !(body[0] == '-' || std::isdigit(static_cast<unsigned char>(body[0])))) return false;
    // Checks the characters, not their order, so raw-bits tokens such as "0-32767-1" pass as well.
    for (char c : body)
        if (!std::isdigit(static_cast<unsigned char>(c)) && !std::strchr(".eE+-", c)) return false;
    return true;
}

// How a text reader takes the number back: correctly rounded to long double.
long double Back(std::string text, char suffix) {
    // The letter must go first, or strtold would stop at it and the check of the end would fail.
    if (suffix) text.pop_back();
    char* end = nullptr;
    long double v = std::strtold(text.c_str(), &end);  // tests run in the C locale
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
    // return.
    EXPECT_EQ(*end, '\0') << text;
    return v;
}

// 1e16 has 17 integer digits (exp10 is 17, above 16) and so takes the general format, while
// 9999999999999998 has 16 and stays fixed. 1e-18 is the last decimal that the fixed form can show:
// 18 + exp10 (-17) leaves one digit.
TEST(FloatText, ExtendedInTheClassLibrarysFormWhereThatIsExact) {
    struct Case {
        long double value;
        const char* text;
    } cases[] = {
        {0.0L, "0.000000000000000000"},
        {1.0L, "1.000000000000000000"},
        {100.0L, "100.000000000000000000"},
        {0.1L, "0.100000000000000000"},
        {-1.5L, "-1.500000000000000000"},
        {1899.708333333333L, "1899.708333333333000000"},
        {0.000123L, "0.000123000000000000"},
        {1e-18L, "0.000000000000000001"},
        {9999999999999998.0L, "9999999999999998.000000000000000000"},
        {1e16L, "1E16"},
        {1.5e20L, "1.5E20"},
        {-2.5e300L, "-2.5E300"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtendedText(Ext(c.value)), c.text) << static_cast<double>(c.value);
}

// These fail to read back from 16 digits, so 17 to 21 are tried in turn. 1/3 needs 20 digits and
// gets 20 decimals instead of 18; 12345678901234567 has exp10 17 and goes to the scientific form.
// 1e-20 lies below the 18th decimal, where the fixed form would be plain zero.
TEST(FloatText, ExtendedWithMoreDigitsWhereTheClassLibrarysFormLosesBits) {
    struct Case {
        long double value;
        const char* text;
    } cases[] = {
        // A date with a time: 16 digits would change the last bits.
        {35482.715597800925025L, "35482.715597800925025000"},
        {1.0L / 3, "0.33333333333333333334"},
        {-2.0L / 3, "-0.6666666666666666667"},
        {12345678901234567.0L, "1.2345678901234567E16"},
        {1234567890123456.7L, "1234567890123456.700000000000000000"},
        {1e-20L, "1E-20"},
        {123456789012345678.0L, "1.23456789012345678E17"},
        {std::nextafter(0.1L, 1.0L), "0.10000000000000000001"},
    };
    for (const Case& c : cases) {
        const std::string text = ExtendedText(Ext(c.value));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(Ext(Back(text, 0)), Ext(c.value)) << text;
    }
}

// The raw-bits cases differ from numbers in the integer bit, the mantissa's top bit, or in the
// mantissa under exponent 0x7FFF: infinity needs exactly 2^63 there. An unnormal has a nonzero
// exponent with that bit clear, a pseudo-denormal a zero exponent with it set.
TEST(FloatText, ExtendedSpecialPatterns) {
    struct Case {
        ExtendedBytes bytes;
        const char* text;
    } cases[] = {
        {Raw(0x8000, 0), "-0.000000000000000000"},
        {Raw(0x7FFF, 0x8000000000000000u), "1E5000"},
        {Raw(0xFFFF, 0x8000000000000000u), "-1E5000"},
        // quiet NaN, negative signalling NaN with payload
        {Raw(0x7FFF, 0xC000000000000000u), "0-32767-13835058055282163712"},
        {Raw(0xFFFF, 0x8000000000000001u), "0-65535-9223372036854775809"},
        // encodings the x87 never produces from arithmetic
        {Raw(0x7FFF, 0x0000000000000001u), "0-32767-1"},             // pseudo-NaN
        {Raw(0x7FFF, 0), "0-32767-0"},                               // pseudo-infinity
        {Raw(0x3FFF, 0x4000000000000000u), "0-16383-4611686018427387904"},  // unnormal
        {Raw(0x0000, 0x8000000000000000u), "0-0-9223372036854775808"},     // pseudo-denormal
    };
    for (const Case& c : cases) {
        const std::string text = ExtendedText(c.bytes);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(IsNumberToken(text, 0)) << text;
    }
    // Infinity reads back by plain correct rounding (overflow).
    EXPECT_EQ(Ext(Back("1E5000", 0)), Raw(0x7FFF, 0x8000000000000000u));
    // Denormals are ordinary numbers and come back.
    const ExtendedBytes smallest = Raw(0, 1);
    // The value is 2^-16445, which the fixed form shows as zero, so the text comes from the
    // scientific form. The test asks for the same bits, not for particular digits.
    const std::string text = ExtendedText(smallest);
    EXPECT_EQ(Ext(Back(text, 0)), smallest) << text;
}

// With 15 digits the exponent form starts where exp10 passes 15 or falls below -3: 999999999999999
// stays plain and 1e15 does not, 0.0015 (exp10 -2) stays plain and 1.5e-5 (exp10 -4) does not.
TEST(FloatText, GeneralFormForSingleAndDateAndCurrency) {
    EXPECT_EQ(SingleText(SingleBits(0.1f)), "0.100000001490116s");
    EXPECT_EQ(SingleText(SingleBits(1.5f)), "1.5s");
    EXPECT_EQ(SingleText(SingleBits(-0.0f)), "-0s");
    EXPECT_EQ(SingleText(SingleBits(0.0f)), "0s");
    EXPECT_EQ(SingleText(SingleBits(INFINITY)), "1E5000s");
    EXPECT_EQ(SingleText(0x7FC00000u), "0-2143289344s");
    EXPECT_EQ(DateText(DoubleBits(42653)), "42653d");
    EXPECT_EQ(DateText(DoubleBits(12.5)), "12.5d");
    EXPECT_EQ(DateText(DoubleBits(0.0015)), "0.0015d");
    EXPECT_EQ(DateText(DoubleBits(1.5e-5)), "1.5E-5d");
    EXPECT_EQ(DateText(DoubleBits(1e20)), "1E20d");
    EXPECT_EQ(DateText(DoubleBits(1e15)), "1E15d");
    EXPECT_EQ(DateText(DoubleBits(999999999999999.0)), "999999999999999d");
    EXPECT_EQ(DateText(DoubleBits(-INFINITY)), "-1E5000d");
    // A time of day needs more than 15 digits to come back.
    EXPECT_EQ(DateText(DoubleBits(42653.0 + 1.0 / 3)), "42653.333333333336d");
    EXPECT_EQ(DateText(DoubleBits(42653.0 + 1.0 / 7)), "42653.142857142855d");
    EXPECT_EQ(CurrencyText(15000), "15000c");
    EXPECT_EQ(CurrencyText(0), "0c");
    EXPECT_EQ(CurrencyText(-15000), "-15000c");
    // Beyond 15 digits the raw integer is written in full, not rounded.
    EXPECT_EQ(CurrencyText(INT64_MIN), "-9223372036854775808c");
    EXPECT_EQ(DoubleText(DoubleBits(1.5)), "1.500000000000000000");
    // Widening keeps the double's own value, which is not the extended nearest to 0.1, so
    // "0.100000000000000000" would read back to other bits and 20 digits are needed.
    EXPECT_EQ(DoubleText(DoubleBits(0.1)), "0.10000000000000000555");
}

// An oracle independent of the code under test: a decimal of at most
// `digits` significant digits, read to the nearest value, must be written in
// the class library's layout of exactly those digits.
std::string RandomDigits(std::mt19937_64& rng, int count) {
    std::string d(static_cast<std::size_t>(count), '0');
    for (char& c : d) c = static_cast<char>('0' + rng() % 10);
    // A leading zero would not be significant and would shift the decimal exponent the test counts
    // on.
    if (d[0] == '0') d[0] = '1';
    return d;
}

TEST(FloatText, ShortDecimalsKeepTheClassLibrarysLayout) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // A double keeps any decimal of up to 15 significant digits, so the date text too must
        // show exactly these digits.
        const int count = 1 + static_cast<int>(rng() % 15);
        // At most 15 integer digits keep exp10 within the date's precision of 15, and so out of
        // the exponent form.
        const int intDigits = static_cast<int>(rng() % 16);  // 0..15 digits before the point
        std::string digits = RandomDigits(rng, count);
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        std::string integer, fraction;
        if (intDigits == 0) {
            integer = "0";
            // Up to two zeros after the point bring exp10 down to -2, still inside the plain range
            // that ends at -3.
            fraction = std::string(rng() % 3, '0') + digits;
        } else if (static_cast<std::size_t>(intDigits) >= digits.size()) {
            integer = digits + std::string(static_cast<std::size_t>(intDigits) - digits.size(), '0');
        } else {
            integer = digits.substr(0, static_cast<std::size_t>(intDigits));
            fraction = digits.substr(static_cast<std::size_t>(intDigits));
        }
        if (fraction.size() > 18) continue;
        const std::string decimal = integer + "." + (fraction.empty() ? "0" : fraction);
        // Digits "12345" with two integer digits give "12.345" and 15 zeros; with seven they give
        // "1234500." and 18 zeros.
        const std::string fixed = integer + "." + fraction + std::string(18 - fraction.size(), '0');
        const long double value = std::strtold(decimal.c_str(), nullptr);
        EXPECT_EQ(ExtendedText(Ext(value)), fixed);
        EXPECT_EQ(ExtendedText(Ext(-value)), "-" + fixed);
        // The same decimal as a date: general format, no padding.
        std::string general = integer;
        if (!fraction.empty()) general += "." + fraction;
        // Parsed from the decimal and not narrowed from `value`, so that it is rounded once.
        EXPECT_EQ(DateText(DoubleBits(static_cast<double>(std::strtod(decimal.c_str(), nullptr)))), general + "d")
            << decimal;
    }
}

TEST(FloatText, RandomExtendedPatternsComeBackBitForBit) {
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t mantissa = rng();
        std::uint16_t word = static_cast<std::uint16_t>(rng());
        // Mostly canonical numbers, in every exponent range.
        if (i % 8 != 0) mantissa |= std::uint64_t{1} << 63;
        // Keeps the sign and draws the exponent from 60 below to 59 above that of 1.0, where the
        // fixed form is in use; a plain random exponent rarely falls there.
        if (i % 3 == 0) word = static_cast<std::uint16_t>((word & 0x8000) | (0x3FFF + static_cast<int>(rng() % 120) - 60));
        // With the integer bit set above, exponent zero makes a pseudo-denormal, which is written
        // as raw bits; with it clear, a true denormal.
        if (i % 17 == 0) word &= 0x8000;  // denormals
        const ExtendedBytes bytes = Raw(word, mantissa);
        const std::string text = ExtendedText(bytes);
        ASSERT_TRUE(IsNumberToken(text, 0)) << text;
        // The search starts at 1 to pass over the sign. "1E-20" also has a later '-', but its 'E'
        // keeps it in the check.
        if (text.find('-', 1) != std::string::npos && text.find('E') == std::string::npos) continue;  // raw bits
        ASSERT_TRUE(text.find_first_of(".E") != std::string::npos) << text;  // not an integer token
        ASSERT_EQ(Ext(Back(text, 0)), bytes) << text;
    }
}

TEST(FloatText, SinglesAndDatesComeBackBitForBit) {
    std::mt19937_64 rng(13);
    // A failed ASSERT leaves just this lambda, so the loops go on to the next pattern.
    auto checkSingle = [](std::uint32_t bits) {
        float f;
        std::memcpy(&f, &bits, 4);
        const std::string text = SingleText(bits);
        ASSERT_TRUE(IsNumberToken(text, 's')) << text;
        // The text of a NaN holds its bits as an integer, so there is no number to read back.
        if (std::isnan(f)) return;
        ASSERT_EQ(SingleBits(static_cast<float>(Back(text, 's'))), bits) << text;
    };
    for (int i = 0; i < 60000; ++i) checkSingle(static_cast<std::uint32_t>(rng()));
    // Every single around 1.0 and at the bottom of the range (denormals).
    for (std::uint32_t b = 0x3F800000u - 20000; b < 0x3F800000u + 20000; ++b) checkSingle(b);
    for (std::uint32_t b = 0; b < 20000; ++b) checkSingle(b);
    for (int i = 0; i < 60000; ++i) {
        std::uint64_t bits = rng();
        // Odd rounds give dates from 40000 to about 40231.5 in steps of a second; even rounds keep
        // the random pattern, with exponents from the whole range.
        if (i % 2) bits = DoubleBits(40000.0 + static_cast<double>(rng() % 20000000) / 86400.0 / 1000.0 * 1000.0);
        double d;
        std::memcpy(&d, &bits, 8);
        const std::string text = DateText(bits);
        ASSERT_TRUE(IsNumberToken(text, 'd')) << text;
        if (std::isnan(d)) continue;
        ASSERT_EQ(DoubleBits(static_cast<double>(Back(text, 'd'))), bits) << text;
    }
}

}  // namespace
}  // namespace vsk::formfile
