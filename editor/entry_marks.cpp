/*
 * Tests and writes single mark lines by way of engine::EntryMarks: a test has the engine read the
 * line and looks at the field it set, a writer sets one field and has the engine spell it.
 */
#include "editor/entry_marks.h"

#include "language/entry_marks.h"
#include "language/language_file.h"

namespace vsk::editor {

bool IsRecordedSourceLine(std::string_view line) {
    engine::EntryMarks marks;
    return engine::ReadMarkLine(line, marks) && marks.source.has_value();
}

// The first of the older lines is matched by its beginning, as the texts quoted after it vary; the
// second must match whole.
bool IsReviewMarkLine(std::string_view line) {
    engine::EntryMarks marks;
    if (engine::ReadMarkLine(line, marks)) return marks.fuzzy || marks.previous.has_value();
    // The two lines an earlier template wrote above a carried translation
    // whose source is no longer the form's text.
    return line.starts_with("; changed: the form's text was ") ||
           line == "; check the translation, then give the source line the new text";
}

bool IsKeptMarkLine(std::string_view line) {
    engine::EntryMarks marks;
    return engine::ReadMarkLine(line, marks) && marks.kept;
}

std::string RecordedSourceLine(std::string_view source) {
    engine::EntryMarks marks;
    marks.source = std::string(source);
    return engine::MarkLines(marks, "");
}

std::string KeptMarkLine() {
    engine::EntryMarks marks;
    marks.kept = true;
    return engine::MarkLines(marks, "");
}

}  // namespace vsk::editor
