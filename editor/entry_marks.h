#pragma once
// The marks above an entry that the editor writes and removes when it saves
// an edit (the recorded source, the review marks, the kept mark), as lines
// to find and to write: language/entry_marks.h reads and spells them; the
// review marks of an earlier template are known here too.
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
