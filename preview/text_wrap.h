#pragma once
// The lines a text takes in a box of a given width, broken as Windows'
// DrawText with DT_WORDBREAK breaks a word-wrapped label's caption.
#include <string>
#include <string_view>
#include <vector>

#include "preview/text_measure.h"

namespace vsk::preview {

// The lines `text` (bytes in font.codePage) is drawn in at `width` pixels:
// CR LF, LF and CR end a line; a line too wide ends before the first
// character that does not fit when that is a blank (which is dropped), else
// after the last blank before it (kept at the line's end); the next line
// starts after one more blank, where one follows; a single word wider
// than the box is broken after the last character that fits (at least one
// per line). An empty text is one empty line; a line break at the very end
// starts none. '&' accelerator marks are not interpreted (callers strip
// them). The lines are a left-aligned text's: centred and right-aligned
// ones break at the same places but leave out the blank at the break,
// which changes no line count.
std::vector<std::string> WrapLines(TextMeasure& measure, const FontSpec& font, std::string_view text,
                                   int width);

}  // namespace vsk::preview
