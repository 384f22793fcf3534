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

}  // namespace vsk::engine
