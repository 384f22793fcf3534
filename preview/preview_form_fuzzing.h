#pragma once
// One fuzz input run through the preview's reading and layout of a form,
// shared by the libFuzzer target and by the test that replays the inputs it
// once found.
#include <string_view>

namespace vsk::preview {

class TextMeasure;

// The input is a form's text form. The preview reads it into its tree (its
// own failures, vsk::Exception, are expected), lays it out with `measure`,
// shows each sheet and the hidden controls, and diagnoses the widths of its
// texts made longer, as a translation makes them. What must hold: every
// place and size, every measured width, needed room and room lies within
// kSaneExtent pixels, and so do their sums (right and bottom edges); a
// measured width is never negative and never shrinks as the text grows.
// A broken property raises std::logic_error.
void RunPreviewFormFuzzInput(std::string_view formText, TextMeasure& measure);

// The input is a form's text form. Where the converter takes it, the
// preview's tree of it is the tree of the text the converter writes for it
// (text -> binary -> text): the same objects, properties, decoded strings and
// list entries, however the text was wrapped (or it refuses the text: the
// converter takes more than a text the IDE writes). A broken property raises
// std::logic_error.
void RunPreviewFormReaderFuzzInput(std::string_view formText);

// Far beyond any screen (real forms stay within a few thousand pixels), far
// below where int arithmetic on it overflows.
inline constexpr long long kSaneExtent = 1ll << 28;

}  // namespace vsk::preview
