#pragma once
// File names, and the messages that carry them, as the utility prints them on
// a terminal, in reports and in the comments of a template. A name is made by
// whoever may write the folder, and a name that holds a line break, or an
// escape sequence of the terminal, could otherwise forge lines of the output
// ("Translated: ... changed") or hide what was done. Such characters are
// written C-style, one escape per byte: "\n", "\r", "\t", the other control
// characters and every byte that is not part of a well-formed UTF-8 character
// as "\xHH" (two lowercase hex digits); so are the bytes of the C1 control
// characters (U+0080 to U+009F) and of the invisible characters that end a
// line or reorder the text around them (U+2028, U+2029, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069). Everything else, a backslash
// included, stays as it is: a name of printable text comes out byte for byte.
#include <string>
#include <string_view>

namespace vsk::engine {

std::string EscapeName(std::string_view name);

}  // namespace vsk::engine
