#pragma once
// One fuzz input run through the form text translation, shared by the
// libFuzzer target and by the test that replays the inputs it once found.
#include <string_view>

namespace vsk::engine {

// The input: byte 0 holds flags (bit 0: texts the language file lacks are
// translated too, with apostrophes and brackets in them; bit 1: read through
// a tiny buffer), byte 1 the tiny buffer's size, then the language file, a
// NUL byte, and the form text (without a NUL byte all of it is form text).
// The translation's own failures (vsk::Exception) are expected; a broken
// invariant of the output raises std::logic_error, anything else escapes.
void RunFormTextFuzzInput(std::string_view data);

}  // namespace vsk::engine
