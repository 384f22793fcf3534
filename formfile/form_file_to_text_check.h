#pragma once
// One run of the binary-to-text conversion over arbitrary bytes, with the
// properties every outcome must have. The fuzz target and the replay of its
// regression corpus both call it.
#include <string>
#include <string_view>

namespace vsk::formfile {

// Converts `data` as a form file and, when it begins with the signature, as a
// bare binary form. A failure must be one of the utility's exceptions; a
// result must be a well-shaped text no larger than the bound below, which the
// text parser reads back to a binary that gives the same text, and that
// binary converts to text and back to exactly its own bytes. Returns
// an empty string when all holds, else what did not.
std::string CheckFormFileToText(std::string_view data);

// The largest text a binary of `size` bytes may give: every byte can open a
// line (CR LF, indentation of up to kMaxNesting levels, a short token).
std::size_t MaxTextSize(std::size_t size);

}  // namespace vsk::formfile
