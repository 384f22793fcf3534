#pragma once
// What a translated text must keep of the text it replaces: the accelerator
// ("&File"), the ellipsis of a command that opens a dialog ("Save as..."),
// the placeholders that the program fills in ("%s", "%d", "%1:s"), blanks at
// either end that the layout relies on, and line breaks. Texts are bytes of
// the language's code page.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vsk::engine {

// The character that "&" marks as the accelerator, folded to upper case, or
// nothing. "&&" stands for an ampersand itself, and "&" before a blank or at
// the end marks nothing; the first marked character counts.
std::optional<char> AcceleratorKey(std::string_view text);

// True when the text ends, blanks aside, in "..." or the ellipsis character
// (0x85 in the code pages 1250, 1251 and 1252).
bool EndsInEllipsis(std::string_view text);

// The format placeholders in text order: "%" with an optional index ("1:"),
// "-", width and precision, and its type letter, as written ("%5.2f"); "%%"
// is a percent sign and none.
std::vector<std::string> Placeholders(std::string_view text);

// Everything a translation adds or loses of these marks, one short reason
// each ("loses the accelerator of &File"); empty when it keeps them all.
struct MarkChange {
    enum class Kind { Accelerator, Ellipsis, Placeholders, Blanks, LineBreak };
    Kind kind;
    std::string reason;
};
std::vector<MarkChange> CompareMarks(std::string_view formText, std::string_view translation);

// A text shortened for a one-line message: control characters as "#13" (as
// the text form writes them), cut after `limit` bytes with "...".
std::string ShortText(std::string_view text, std::size_t limit = 40);

}  // namespace vsk::engine
