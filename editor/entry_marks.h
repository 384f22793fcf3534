#pragma once
// The marks a language file keeps around an entry in comment lines: the
// recorded source (the form's text the entry was translated from) and the
// review mark a template leaves on a translation whose source changed. The
// editor writes and removes them only through these functions, so that a
// change of their spelling is made here alone.
#include <string>
#include <string_view>

namespace vsk::editor {

// True for the comment that records an entry's source (`line` with its
// blanks removed).
bool IsRecordedSourceLine(std::string_view line);

// True for a line of the mark that asks a translator to look at a
// translation again.
bool IsReviewMarkLine(std::string_view line);

// The comment that records `source` (UTF-8) as an entry's source.
std::string RecordedSourceLine(std::string_view source);

// True for the mark that says the entry's value is the form's own text on
// purpose (not a text still to translate).
bool IsKeptMarkLine(std::string_view line);
std::string KeptMarkLine();

}  // namespace vsk::editor
