#pragma once
// Binary form -> text form, exactly as the class library's IDE writes it
// (CR LF lines, two blanks a level, strings cut into 64-character lines, ...),
// with floats written so that they read back bit for bit.
//
// Failures (EReadError unless noted, `offset` = byte offset in the input):
//   "Invalid stream format"  EInvalidImage: no resource header (FormFileToText)
//   "Invalid stream format"  no "TPF0" signature
//   "Stream read error"      the data ends early, or a length or count is
//                            larger than the data left (checked before
//                            anything is allocated)
//   "Error reading %s.%s: %d" unknown value type (object name, property name,
//                            type number)
//   "Error reading %s.%s: Invalid UTF-8 string" a vaUTF8String that is not
//                            UTF-8 (its text would not come back to the bytes)
//   "Invalid property value" a child position or collection index that is not
//                            an 8/16/32-bit integer, a negative child
//                            position, or a collection item that is not a list
//   "Objects and values nested deeper than 200 levels" (kMaxNesting)
//   "Invalid identifier"     a class, object or property name, identifier
//                            value or set element that the text grammar would
//                            not read back as the same (a line break or blank
//                            in it, an identifier "True" ...)
#include <cstddef>
#include <string>
#include <string_view>

#include "formfile/value_type.h"  // kMaxNesting

namespace vsk::formfile {

// `binary` begins with "TPF0"; bytes after the root object are ignored.
std::string ObjectBinaryToText(std::string_view binary);

// `formFile` is a resource header followed by a binary form. The header's
// size field is not relied on; bytes after the root object are ignored.
// Offsets in failures count from the start of the file.
std::string FormFileToText(std::string_view formFile);
// The same, and where the form resource ends: the offset of the first byte
// after the root object. A real form file may carry more behind it (a copy of
// the form as text, ...), which a writer of the file must keep.
std::string FormFileToText(std::string_view formFile, std::size_t& resourceEnd);

}  // namespace vsk::formfile
