#pragma once
// A pseudo-translation: every text made about a third longer, its letters
// replaced by accented ones (or, for Windows-1251, Cyrillic look-alikes) of
// the language's code page, in brackets. Drawn in the windows before anyone
// translates, it shows which texts will be cut off, and that every text
// passes through the code page; it keeps what the program and the layout rely
// on: the accelerator ("&F" stays on F), placeholders ("%s", "%0:d",
// "%-8.2f", "%1"), "&&", an ellipsis at the end, blanks at either end and
// line breaks.
#include <string>
#include <string_view>

#include "engine/code_page.h"

namespace vsk::engine {

// `text` (bytes of `codePage`) pseudo-translated, in the same code page. An
// empty text, or one of blanks only, stays as it is.
std::string PseudoTranslate(std::string_view text, CodePage codePage);

// A language file (as the template writes it: "key=value" lines, values with
// blanks at either end in double quotes) with every value pseudo-translated;
// comments, section lines and everything else as they are.
std::string PseudoTranslateLanguageFile(std::string_view languageFile, CodePage codePage);

}  // namespace vsk::engine
