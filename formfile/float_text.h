#pragma once
// The text of the floating-point values of a binary form: vaExtended (80-bit),
// vaSingle, vaCurrency, vaDate and vaDouble.
//
// Each value is written in the class library's own form (extended: fixed with
// 16 significant digits and exactly 18 decimals; single/date: general format
// with 15 digits and the suffix s/d; currency: the raw integer and c) whenever
// that text reads back to the same bits, and with more significant digits
// otherwise. "Reads back" means: the decimal number is rounded correctly to the
// nearest 80-bit long double (as strtold does in the C locale), then narrowed
// with round-to-nearest to float (s) or double (d); a currency number is
// rounded to an integer. So a translation run never changes a real value, not
// even the last bits of a date with a time of day.
//
// Values that no decimal number reads back to are written as tokens that are
// still numbers in the text grammar (a '-' or digit, then digits, '.', 'e',
// 'E', '+', '-', then an optional suffix), so the text stays parseable:
//   * infinities: "1E5000" / "-1E5000" (+ suffix): beyond the largest
//     extended, so a correctly rounding reader yields infinity;
//   * NaNs of every kind, and the 80-bit encodings that the x87 does not
//     produce itself (pseudo-denormals, unnormals, pseudo-infinities and
//     pseudo-NaNs): the raw bits, as "0-<word>-<mantissa>" for an extended
//     (<word> = sign and exponent, the last two bytes, <mantissa> = the first
//     eight bytes, both unsigned decimal) and "0-<bits>s" / "0-<bits>d" for a
//     single / date (the 32/64-bit pattern, unsigned decimal). No ordinary
//     number has a '-' after its first digit without an 'E' before it, so the
//     form cannot be mistaken for one.
// Negative zero keeps its sign ("-0.000000000000000000", "-0s", "-0d").
//
// The text never depends on the locale.
#include <array>
#include <cstdint>
#include <string>

namespace vsk::formfile {

using ExtendedBytes = std::array<std::uint8_t, 10>;

// vaExtended (no suffix).
std::string ExtendedText(const ExtendedBytes& bytes);
// vaSingle: 4-byte IEEE single, suffix "s".
std::string SingleText(std::uint32_t bits);
// vaDate: IEEE double, suffix "d".
std::string DateText(std::uint64_t bits);
// vaCurrency: the stored integer (value x 10000), suffix "c".
std::string CurrencyText(std::int64_t raw);
// vaDouble (modern class libraries only). The text has no form of its own for
// it, so it is written as the extended of the same value (exact: every double
// is an extended); a text reader makes that a vaExtended of the same value.
std::string DoubleText(std::uint64_t bits);

// The 80-bit pattern as this platform's long double and back, bit for bit
// where long double is the x87 format (x86 Linux, MinGW-w64).
long double LongDoubleFromExtended(const ExtendedBytes& bytes);
ExtendedBytes ExtendedFromLongDouble(long double value);

// Reads a decimal number (digits, '.', exponent) as the nearest long double,
// in the C locale whatever the process's locale; false when `text` is not
// entirely such a number. Used to check that a text reads back.
bool ReadLongDouble(const std::string& text, long double& value);

}  // namespace vsk::formfile
