#pragma once
// The 16-bit resource header in front of a binary form file:
//   0xFF, word 10 (raw data), the root's class name upper-cased + 0,
//   word 0x1030 (memory flags), dword size of the binary form that follows.
#include <cstddef>
#include <string>
#include <string_view>

namespace vsk::formfile {

// Length of the header at the start of `formFile`, so that the binary form
// begins there. Throws EInvalidImage "Invalid stream format" when the file
// does not begin with a resource header (first byte 0xFF, then type 10) or
// the name is not terminated. The size field is not relied on.
std::size_t SkipResourceHeader(std::string_view formFile);

// The header for a binary form of `binarySize` bytes whose root object is of
// class `className`. Only ASCII a-z are raised to upper case.
std::string MakeResourceHeader(std::string_view className, std::size_t binarySize);

}  // namespace vsk::formfile
