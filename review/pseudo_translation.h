#pragma once
// A pseudo-translation: every text made as much longer as translations of a
// text that long are (short texts far more: +100% up to 10 characters, +30%
// beyond 50), its letters replaced by accented ones (or, for Windows-1251,
// Cyrillic look-alikes) that every language of the code page has, in brackets. Drawn in the windows before anyone
// translates, it shows which texts will be cut off, and that every text
// passes through the code page; it keeps what the program and the layout rely
// on: the accelerator ("&F" stays on F), placeholders ("%s", "%0:d",
// "%-8.2f", "%1"), "&&", an ellipsis at the end, blanks at either end and
// line breaks.
#include <string>
#include <string_view>

#include "language/code_page.h"

namespace vsk::engine {

// `text` (bytes of `codePage`) pseudo-translated, in the same code page. An
// empty text, or one of blanks only, stays as it is.
std::string PseudoTranslate(std::string_view text, CodePage codePage);

}  // namespace vsk::engine
