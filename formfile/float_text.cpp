#include "formfile/float_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#if defined(_WIN32)
#include <clocale>
#endif

namespace vsk::formfile {
namespace {

// Significant digits that always bring an 80-bit value back (64-bit mantissa).
constexpr int kMaxDigits = 21;

// A positive finite value rounded to `digits` significant decimal digits:
// value ~ 0.D1D2D3... x 10^exp10, D without trailing zeros (empty for zero).
struct Decimal {
    std::string digits;
    int exp10 = 0;
};

Decimal Round(long double magnitude, int digits) {
    Decimal d;
    if (magnitude == 0) return d;
    // std::to_chars rounds correctly from the exact binary value and ignores
    // the locale. (printf's %Le would do neither reliably on MinGW-w64, whose
    // msvcrt printf takes long double as double.)
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                           digits - 1);
    const char* e = static_cast<const char*>(std::memchr(buffer, 'e', static_cast<std::size_t>(r.ptr - buffer)));
    for (const char* p = buffer; p < e; ++p)
        if (*p != '.') d.digits += *p;
    int x = 0;
    std::from_chars(e + 1 + (e[1] == '+'), r.ptr, x);
    d.exp10 = x + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Integer part, '.', `decimals` decimals. The digits must fit.
std::string FixedLayout(bool negative, const Decimal& d, int decimals = 18) {
    std::string s = negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    if (d.exp10 <= 0 || n == 0) {
        s += '0';
    } else {
        for (int i = 0; i < d.exp10; ++i) s += i < n ? d.digits[static_cast<std::size_t>(i)] : '0';
    }
    s += '.';
    for (int k = 0; k < decimals; ++k) {
        const int i = d.exp10 + k;  // digit i stands for 10^(exp10-1-i)
        s += (i >= 0 && i < n) ? d.digits[static_cast<std::size_t>(i)] : '0';
    }
    return s;
}

// The general format with precision `precision`; `forceExponent` writes the
// scientific form even where the plain one would do (an unsuffixed number
// without '.' or 'E' would be read as an integer).
std::string GeneralLayout(bool negative, const Decimal& d, int precision, bool forceExponent = false) {
    std::string s = negative ? "-" : "";
    if (d.digits.empty()) return s + "0";
    const int n = static_cast<int>(d.digits.size());
    const int e = d.exp10;
    if (forceExponent || e > precision || e < -3) {
        s += d.digits[0];
        if (n > 1) {
            s += '.';
            s.append(d.digits, 1);
        }
        s += 'E';
        if (e - 1 < 0) s += '-';
        s += std::to_string(std::abs(e - 1));
    } else if (e <= 0) {
        s += "0.";
        s.append(static_cast<std::size_t>(-e), '0');
        s += d.digits;
    } else {
        for (int i = 0; i < e; ++i) s += i < n ? d.digits[static_cast<std::size_t>(i)] : '0';
        if (n > e) {
            s += '.';
            s.append(d.digits, static_cast<std::size_t>(e));
        }
    }
    return s;
}

// The class library's fixed form of an extended: at most 16 significant
// digits and at most 18 decimals; from 1E16 up, the general format.
std::string DelphiExtended(bool negative, long double m) {
    if (m == 0) return FixedLayout(negative, Decimal{});
    Decimal d = Round(m, 16);
    const int allowed = 18 + d.exp10;  // digits down to the 18th decimal
    if (allowed < 16) {
        if (allowed > 0) {
            d = Round(m, allowed);
        } else if (allowed == 0 && m >= 5e-19L) {
            d = Decimal{"1", -17};
        } else {
            d = Decimal{};
        }
    }
    if (d.exp10 > 16) return GeneralLayout(negative, d, 16);
    return FixedLayout(negative, d);
}

std::string ExtendedWithDigits(bool negative, long double m, int digits) {
    Decimal d = Round(m, digits);
    const int n = static_cast<int>(d.digits.size());
    // In the fixed form's range, more decimals than 18 where needed; beyond
    // it, the scientific form (an unsuffixed number needs its '.' or 'E').
    if (d.exp10 <= 16 && d.exp10 >= -3) return FixedLayout(negative, d, std::max(18, n - d.exp10));
    return GeneralLayout(negative, d, digits, true);
}

std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The raw-bits token of an extended that no decimal number reads back to.
std::string ExtendedPattern(const ExtendedBytes& b) {
    unsigned word = b[8] | (b[9] << 8);
    return "0-" + std::to_string(word) + "-" + std::to_string(Load64(b.data()));
}

// True for the encodings the x87 produces from a number: zeros, denormals,
// normals with the integer bit set, and the two infinities.
bool IsCanonicalNumber(const ExtendedBytes& b) {
    const std::uint64_t mantissa = Load64(b.data());
    const unsigned exponent = (b[8] | (b[9] << 8)) & 0x7FFF;
    const bool integerBit = mantissa >> 63;
    if (exponent == 0) return !integerBit;
    if (exponent == 0x7FFF) return mantissa == (std::uint64_t{1} << 63);
    return integerBit;
}

std::string Infinity(bool negative) { return negative ? "-1E5000" : "1E5000"; }

template <typename Float, typename Bits>
Bits BitsOf(Float f) {
    static_assert(sizeof(Float) == sizeof(Bits));
    Bits b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Single and date: the general format with 15 digits, more when needed.
template <typename Float, typename Bits>
std::string GeneralText(Bits bits, char suffix) {
    Float value;
    std::memcpy(&value, &bits, sizeof value);
    const bool negative = std::signbit(value);
    if (std::isnan(value)) return "0-" + std::to_string(bits) + suffix;
    if (std::isinf(value)) return Infinity(negative) + suffix;
    const long double m = std::fabs(static_cast<long double>(value));
    for (int digits = 15; digits <= kMaxDigits; ++digits) {
        std::string text = GeneralLayout(negative, Round(m, digits), digits);
        long double back = 0;
        if (ReadLongDouble(text, back) && BitsOf<Float, Bits>(static_cast<Float>(back)) == bits)
            return text + suffix;
    }
    // Not reached: 21 digits always bring the value back exactly.
    return GeneralLayout(negative, Round(m, kMaxDigits + 4), kMaxDigits + 4) + suffix;
}

}  // namespace

bool ReadLongDouble(const std::string& text, long double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
#if defined(_WIN32)
    // No strtold_l here: put the locale's decimal separator in place of '.'.
    std::string local = text;
    const char separator = *std::localeconv()->decimal_point;
    for (char& c : local)
        if (c == '.') c = separator;
    value = std::strtold(local.c_str(), &end);
    return end == local.c_str() + local.size();
#else
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    value = strtold_l(text.c_str(), &end, c);
    return end == text.c_str() + text.size();
#endif
}

long double LongDoubleFromExtended(const ExtendedBytes& b) {
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
    long double v = 0;
    std::memcpy(&v, b.data(), b.size());
    return v;
#else
    // Another long double: exact for the numbers when it is wider (binary128).
    const std::uint64_t mantissa = Load64(b.data());
    const int exponent = (b[8] | (b[9] << 8)) & 0x7FFF;
    const bool negative = b[9] & 0x80;
    long double v;
    if (exponent == 0x7FFF)
        v = (mantissa << 1) == 0 ? HUGE_VALL : NAN;
    else
        v = std::ldexp(static_cast<long double>(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
    return negative ? -v : v;
#endif
}

ExtendedBytes ExtendedFromLongDouble(long double value) {
    ExtendedBytes b{};
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
    std::memcpy(b.data(), &value, b.size());
#else
    const bool negative = std::signbit(value);
    std::uint64_t mantissa = 0;
    unsigned exponent = 0;
    value = std::fabs(value);
    if (std::isnan(value)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000u;
    } else if (std::isinf(value)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000u;
    } else if (value != 0) {
        int e = 0;
        long double f = std::frexp(value, &e);  // value = f * 2^e, f in [0.5, 1)
        int biased = e - 1 + 16383;
        if (biased <= 0) {  // denormal
            mantissa = static_cast<std::uint64_t>(std::ldexp(value, 16382 + 63));
        } else {
            exponent = static_cast<unsigned>(biased);
            mantissa = static_cast<std::uint64_t>(std::ldexp(f, 64));
        }
    }
    for (int i = 0; i < 8; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    exponent |= negative ? 0x8000u : 0u;
    b[8] = static_cast<std::uint8_t>(exponent);
    b[9] = static_cast<std::uint8_t>(exponent >> 8);
#endif
    return b;
}

std::string ExtendedText(const ExtendedBytes& b) {
    const bool negative = b[9] & 0x80;
    if (!IsCanonicalNumber(b)) return ExtendedPattern(b);
    const long double value = LongDoubleFromExtended(b);
    if (std::isinf(value)) return Infinity(negative);
    const long double m = std::fabs(value);
    auto readsBack = [&](const std::string& text) {
        long double back = 0;
        return ReadLongDouble(text, back) && ExtendedFromLongDouble(back) == b;
    };
    std::string text = DelphiExtended(negative, m);
    if (readsBack(text)) return text;
    for (int digits = 17; digits <= kMaxDigits; ++digits) {
        text = ExtendedWithDigits(negative, m, digits);
        if (readsBack(text)) return text;
    }
    // Only where long double is not the x87 format: keep the most digits.
    return ExtendedWithDigits(negative, m, kMaxDigits + 4);
}

std::string SingleText(std::uint32_t bits) { return GeneralText<float, std::uint32_t>(bits, 's'); }

std::string DateText(std::uint64_t bits) { return GeneralText<double, std::uint64_t>(bits, 'd'); }

std::string CurrencyText(std::int64_t raw) { return std::to_string(raw) + "c"; }

std::string DoubleText(std::uint64_t bits) {
    // Widen bit for bit (a signalling NaN stays signalling).
    const bool negative = bits >> 63;
    const unsigned exponent = static_cast<unsigned>(bits >> 52) & 0x7FF;
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    std::uint64_t mantissa = 0;
    unsigned extExponent = 0;
    if (exponent == 0x7FF) {
        extExponent = 0x7FFF;
        mantissa = (std::uint64_t{1} << 63) | (fraction << 11);
    } else if (exponent == 0) {
        if (fraction != 0) {  // a double denormal is a normal extended
            int shift = 0;
            while (!(fraction & (std::uint64_t{1} << 52))) {
                fraction <<= 1;
                ++shift;
            }
            extExponent = static_cast<unsigned>(1 - 1023 + 16383 - shift);
            mantissa = fraction << 11;
        }
    } else {
        extExponent = exponent - 1023 + 16383;
        mantissa = (std::uint64_t{1} << 63) | (fraction << 11);
    }
    ExtendedBytes b{};
    for (int i = 0; i < 8; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    extExponent |= negative ? 0x8000u : 0u;
    b[8] = static_cast<std::uint8_t>(extExponent);
    b[9] = static_cast<std::uint8_t>(extExponent >> 8);
    return ExtendedText(b);
}

}  // namespace vsk::formfile
