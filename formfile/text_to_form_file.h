#pragma once
// Text form -> binary form file. The whole result is built in memory, so a
// text that does not parse never leaves a partial form file behind.
//
// Failures:
//   EParserError "%s on line %d" (Identifier expected, String expected,
//     Number expected, ''<c>'' expected, OBJECT expected, item expected,
//     Invalid property value, Invalid string constant, Invalid binary value,
//     and for values the binary format cannot hold: names longer than 255
//     bytes, child positions and item indexes outside 32 bits, nesting deeper
//     than kMaxNesting);
//   EConvertError "'%s' is not a valid integer value" / "'%s' is not a valid
//     floating point value" for malformed numbers and numbers beyond the range
//     of their type.
// `line` and `offset` of the exception tell where in the text it happened.
// There is no limit on the length of a line.
#include <string>
#include <string_view>

#include "formfile/value_type.h"  // kMaxNesting

namespace vsk::formfile {

// "TPF0" and the root object. Anything after the root's closing `end` is
// ignored; a zero byte ends the text.
std::string ObjectTextToBinary(std::string_view text);

// The resource header (naming the root object's class in upper case), then
// ObjectTextToBinary's result.
std::string TextToFormFile(std::string_view text);

}  // namespace vsk::formfile
