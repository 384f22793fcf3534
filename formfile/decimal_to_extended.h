#pragma once
// Decimal text -> 80-bit x87 extended, correctly rounded (to nearest, ties to
// even) and independent of the process locale: form texts always use "." and
// a user's locale must never change what a form file holds.
#include <limits>
#include <string_view>

namespace vsk::formfile {

static_assert(std::numeric_limits<long double>::digits == 64,
              "form files store floats as 80-bit x87 extended; long double must be that format");

enum class DecimalStatus {
    Ok,
    Malformed,  // not [-] digits [. digits] [e|E [+|-] digits], at least one mantissa digit
    Overflow,   // beyond the largest extended value
};

// Reads the whole of `text`. Values below the smallest denormal become a zero
// of the same sign. `*value` is set only with DecimalStatus::Ok.
DecimalStatus DecimalToExtended(std::string_view text, long double* value);

}  // namespace vsk::formfile
