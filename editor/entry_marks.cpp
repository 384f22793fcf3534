#include "editor/entry_marks.h"

#include "language/language_file.h"
#include "review/language_template.h"

namespace vsk::editor {

bool IsRecordedSourceLine(std::string_view line) {
    if (!line.starts_with(";~")) return false;
    return engine::TrimProfileBlanks(line.substr(2)).starts_with(engine::kSourceComment);
}

bool IsReviewMarkLine(std::string_view line) {
    // The two lines the template writes above a carried translation whose
    // source is no longer the form's text.
    // The marks of the language file's versions too: "fuzzy" and the
    // source before it changed.
    if (line.starts_with(";~")) {
        const std::string_view rest = engine::TrimProfileBlanks(line.substr(2));
        return rest.starts_with("fuzzy") || rest.starts_with("previous:");
    }
    return line.starts_with("; changed: the form's text was ") ||
           line == "; check the translation, then give the source line the new text";
}

std::string RecordedSourceLine(std::string_view source) {
    return ";~ " + std::string(engine::kSourceComment) + " " + engine::IniValue(source);
}

bool IsKeptMarkLine(std::string_view line) {
    return line.starts_with(";~") && engine::TrimProfileBlanks(line.substr(2)) == "kept";
}

std::string KeptMarkLine() { return ";~ kept"; }

}  // namespace vsk::editor
