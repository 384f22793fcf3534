#pragma once
// The manual page vsktrans(1), its synopsis, commands and options made from
// the Command table, so that it lists what the program takes. The rest of it
// (description, exit status, examples, ...) is the template's prose in
// packaging/.
#include <iosfwd>
#include <string>

namespace vsk::cli {

// The lines that stand for them in the template.
inline constexpr const char* kSynopsisMark = ".\\\" [synopsis from the table]";
inline constexpr const char* kCommandsMark = ".\\\" [commands and options from the table]";

// `text` as troff sees it: backslashes and minus signs kept, no line taken
// for a request.
std::string TroffText(const std::string& text);

// The template with its marks replaced.
std::string ManualPage(const std::string& manualTemplate);

}  // namespace vsk::cli
