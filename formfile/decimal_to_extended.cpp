#include "formfile/decimal_to_extended.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace vsk::formfile {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Powers of ten that long double holds exactly (5^27 < 2^64).
constexpr int kMaxExactPower = 27;
const long double kPowersOfTen[kMaxExactPower + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// Decimal exponents beyond these bounds give infinity or zero whatever the
// digits are (the extended range is about 3.6e-4951 .. 1.19e4932).
constexpr std::int64_t kOverflowMagnitude = 4934;
constexpr std::int64_t kUnderflowMagnitude = -4955;

}  // namespace

DecimalStatus DecimalToExtended(std::string_view text, long double* value) {
    const char* p = text.data();
    const char* end = p + text.size();
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    // The significant digits (leading zeros dropped) are gathered without the
    // point; `pointShift` counts the digits that stood after it.
    const char* intBegin = p;
    while (p < end && IsDigit(*p)) ++p;
    const char* intEnd = p;
    const char* fracBegin = p;
    const char* fracEnd = p;
    if (p < end && *p == '.') {
        fracBegin = ++p;
        while (p < end && IsDigit(*p)) ++p;
        fracEnd = p;
    }
    if (intBegin == intEnd && fracBegin == fracEnd) return DecimalStatus::Malformed;
    std::int64_t exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        if (p == end || !IsDigit(*p)) return DecimalStatus::Malformed;
        while (p < end && IsDigit(*p)) {
            // Saturates far beyond any meaningful exponent.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (p != end) return DecimalStatus::Malformed;

    std::string digits;
    auto take = [&](const char* b, const char* e) {
        for (; b < e; ++b)
            if (!digits.empty() || *b != '0') digits += *b;
    };
    take(intBegin, intEnd);
    std::int64_t fracDigitsTaken = 0;
    for (const char* q = fracBegin; q < fracEnd; ++q) {
        if (!digits.empty() || *q != '0') digits += *q;
        ++fracDigitsTaken;  // every fraction digit shifts, kept or not
    }
    exponent -= fracDigitsTaken;
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (digits.empty()) {
        *value = negative ? -0.0L : 0.0L;
        return DecimalStatus::Ok;
    }
    const auto count = static_cast<std::int64_t>(digits.size());
    // The value is 0.digits * 10^(count + exponent).
    if (count + exponent > kOverflowMagnitude) return DecimalStatus::Overflow;
    if (count + exponent < kUnderflowMagnitude) {
        *value = negative ? -0.0L : 0.0L;
        return DecimalStatus::Ok;
    }

    long double result;
    if (count <= 19 && exponent >= -kMaxExactPower && exponent <= kMaxExactPower) {
        // Both operands are exact, so one multiplication or division rounds
        // correctly (x87 works at the full 64-bit precision here).
        std::uint64_t mantissa = 0;
        for (char c : digits) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        result = static_cast<long double>(mantissa);
        if (exponent > 0)
            result *= kPowersOfTen[exponent];
        else if (exponent < 0)
            result /= kPowersOfTen[-exponent];
    } else {
        // No decimal point is handed on, so the C library's locale cannot
        // change how the digits are read.
        digits += 'e';
        digits += std::to_string(exponent);
        errno = 0;
        char* stop = nullptr;
        result = std::strtold(digits.c_str(), &stop);
        if (stop != digits.c_str() + digits.size()) return DecimalStatus::Malformed;
    }
    if (std::isinf(result)) return DecimalStatus::Overflow;
    *value = negative ? -result : result;
    return DecimalStatus::Ok;
}

}  // namespace vsk::formfile
