#pragma once
// JSON string literals for reports. The utility's strings are byte strings in
// the Windows ANSI code page, not UTF-8, so no byte is passed through as part
// of a multi-byte character: every byte from 0x80 up is written as \u00XX, its
// Latin-1 reading, and the document stays plain ASCII and always valid.
#include <string>
#include <string_view>

namespace vsk::engine {

// `bytes` as a JSON string literal, quotes included.
std::string JsonString(std::string_view bytes);

// UTF-8 `text` as a JSON string literal of the same characters, quotes
// included, the characters beyond ASCII as they are (the document is UTF-8).
// A byte that is no part of valid UTF-8 (a file name in an older encoding)
// is written as the escape of the lone surrogate U+DC00 + byte ("\udce6"
// for 0xE6), as Python's "surrogateescape" keeps such names: nothing is
// lost, and no valid text is ever read so.
std::string JsonText(std::string_view text);

}  // namespace vsk::engine
