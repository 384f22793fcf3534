#pragma once
// Reports for people are UTF-8. A Windows console shows bytes in its own
// code page, so there a report goes to it as wide characters; everywhere
// else (a terminal on Linux, a file, a pipe) the UTF-8 bytes go as they are.
#include <ostream>
#include <string_view>

namespace vsk::platform {

// Writes `utf8` to `stream`: on Windows, when `stream` is the standard
// output and that is a console, as wide characters through the console;
// else as bytes.
void WriteText(std::ostream& stream, std::string_view utf8);

}  // namespace vsk::platform
