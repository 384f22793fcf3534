#pragma once
// The lines a text takes in a box of a given width, broken as Windows'
// DrawText with DT_WORDBREAK breaks a word-wrapped label's caption.
#include <string>
#include <string_view>
#include <vector>

#include "preview/text_measure.h"

namespace vsk::preview {

// The lines `text` (bytes in font.codePage) is drawn in at `width` pixels:
// CR LF, LF and CR end a line; a line too wide ends where the last word that
// fits with the blanks after it ends, and keeps those blanks (they count in
// its width); a word wider than the box stays whole on a line of its own
// and one blank after it goes, unless `breakWithinWord` (an edit control,
// a memo, breaks it after the last character that fits, one per line at
// least). An empty text is one empty line; a line break at the very end
// starts none. '&' accelerator marks are not interpreted (callers strip
// them). The lines are a left-aligned text's: centred and right-aligned
// ones break at the same places.
std::vector<std::string> WrapLines(TextMeasure& measure, const FontSpec& font, std::string_view text,
                                   int width, bool breakWithinWord = false);

}  // namespace vsk::preview
