#pragma once
// A language file changed in a few entries and nowhere else: the bytes of
// every line that is not edited stay as they were (comments, order, blank
// lines, the encoding, the byte-order mark, the line ends), so that a
// translator's file under version control shows the edit and nothing more.
// An edited entry keeps its key as written and gets its new value, its
// recorded source is set to the form's text now, and its review mark goes;
// a value that is the form's text is marked as kept on purpose.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/code_page.h"
#include "language/language_file_text.h"

namespace vsk::editor {

struct EntryRewrite {
    // The entry's line as the language file counts lines; 0 for a key the
    // file lacks, added at the end of its section (`sectionLine`; 0: a new
    // section at the end of the file).
    int line = 0;
    int sectionLine = 0;
    std::string section, key;  // UTF-8; for an added entry
    std::string value;         // UTF-8; a value WhyNotAnIniValue accepts
    // UTF-8; the form's text to record as the entry's source. Nothing keeps
    // the record as it is.
    std::optional<std::string> source;
    // The value is the form's own text on purpose: marked so, where it is
    // not still to translate.
    bool kept = false;
};

// `bytes` of a language file read as `encoding` into `codePage`, with the
// edits made. EEncodingError when a value or source cannot be written in
// the file's encoding (a character the code page lacks).
std::string RewriteLanguageFile(std::string_view bytes, engine::TextEncoding encoding, engine::CodePage codePage,
                                const std::vector<EntryRewrite>& edits);

// Every line's text as UTF-8, its blanks removed, counted as the language
// file counts its lines (the first is [0]).
std::vector<std::string> LineTexts(std::string_view bytes, engine::TextEncoding encoding, engine::CodePage codePage);

// The comment lines directly above the entry on `line` (of `lines`, as
// LineTexts gives them), up to the entry or section before it: a template's
// notes on the entry.
std::vector<std::string> CommentsAbove(const std::vector<std::string>& lines, int line);

}  // namespace vsk::editor
