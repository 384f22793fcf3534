#pragma once
// What vsktrans writes, as a Windows console shows it: wide text. The program
// speaks UTF-8; a form's text (totext to the console) is bytes of its code
// page, which are no UTF-8 where they go beyond ASCII.
#include <cstddef>
#include <string>
#include <string_view>

namespace vsk::cli {

// Appends the wide text of `bytes` to `out`: UTF-8 sequences as their
// characters, every other byte as its Windows-1252 character (U+FFFD for the
// few that code page leaves undefined). Returns how many bytes were taken: a
// sequence cut off at the end waits for its rest, unless `final`.
std::size_t AppendConsoleText(std::string_view bytes, bool final, std::u16string& out);

}  // namespace vsk::cli
