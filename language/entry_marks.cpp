/*
 * Reads and writes the comment lines starting with ";~" that record how far an entry's translation
 * has come, and works out the entry's state from them. ReadMarkLine gathers the marks of an entry
 * line by line, StateOf weighs them against the entry's value and the form's present text, and
 * MarkLines writes them out again. MarkText and MarkValue are a pair, so a change to the quoting
 * in one needs the same in the other. The rest tells the template's own notes from a translator's,
 * keeps obsolete entries as comments, and stores the file's code page ahead of its first section.
 */
#include "language/entry_marks.h"

#include <algorithm>
#include <array>

#include "language/ascii_case.h"
#include "language/language_file.h"

namespace vsk::engine {
namespace {

// What follows ";~" on a mark line, blanks removed; nothing for another line.
std::optional<std::string_view> MarkBody(std::string_view line) {
    line = TrimProfileBlanks(line);
    if (!line.starts_with(kMarkStart)) return std::nullopt;
    return TrimProfileBlanks(line.substr(kMarkStart.size()));
}

// A mark's word alone ("kept") or followed by ":" and a note.
bool IsWordMark(std::string_view body, std::string_view word, std::string_view* note) {
    if (!body.starts_with(word)) return false;
    // What follows the word decides: nothing or a colon, blanks aside. So "kept" and "kept : name"
    // pass, while "keptx" leaves "x" and is refused.
    std::string_view rest = TrimProfileBlanks(body.substr(word.size()));
    if (rest.empty()) {
        if (note) *note = {};
        return true;
    }
    if (rest.front() != ':') return false;
    if (note) *note = TrimProfileBlanks(rest.substr(1));
    return true;
}

// A text after "source:" or "previous:", read as a value is.
std::string MarkValue(std::string_view rest) {
    rest = TrimProfileBlanks(rest);
    // Takes off one pair of equal quotes and keeps the blanks inside it. The length test stops a
    // lone quote from counting as both ends.
    if (rest.size() >= 2 && (rest.front() == '"' || rest.front() == '\'') && rest.back() == rest.front())
        rest = rest.substr(1, rest.size() - 2);
    return std::string(rest);
}

}  // namespace

const char* EntryStateName(EntryState state) {
    switch (state) {
        case EntryState::Translated: return "translated";
        case EntryState::ToReview: return "toReview";
        case EntryState::StillToTranslate: return "stillToTranslate";
        case EntryState::Kept: return "kept";
        case EntryState::Obsolete: return "obsolete";
    }
    return "translated";
}

// A fuzzy mark holds the entry whatever the texts say. Otherwise it is held when the recorded
// source differs from the form's text or the form no longer has one; marks without a source give
// nothing to compare and do not hold it.
bool HeldForReview(const EntryMarks* marks, const std::optional<std::string>& formText) {
    if (!marks) return false;
    if (marks->fuzzy) return true;
    return marks->source && (!formText || *marks->source != *formText);
}

EntryState StateOf(const EntryMarks* marks, std::string_view value, const std::optional<std::string>& formText,
                   ReviewReason* why) {
    // Set first, so that `why` has a value on each way out.
    if (why) *why = ReviewReason::None;
    if (HeldForReview(marks, formText)) {
        // CarriedByText is given only when the fuzzy mark is the sole cause: no previous text, and
        // a recorded source that still equals the form's. Anything else, a fuzzy mark without a
        // source included, counts as SourceChanged.
        if (why)
            *why = marks->fuzzy && !marks->previous && marks->source && formText && *marks->source == *formText
                       ? ReviewReason::CarriedByText
                       : ReviewReason::SourceChanged;
        return EntryState::ToReview;
    }
    // With neither a recorded source nor a form text there is nothing to compare, and the value
    // counts as translated. For the form text "File", the value "Datei" is Translated and "File"
    // is StillToTranslate, or Kept with that mark.
    const bool sameAsSource = marks && marks->source ? value == *marks->source : formText && value == *formText;
    if (!sameAsSource) return EntryState::Translated;
    // The kept mark matters only here, where value and source are equal; on a value that differs
    // it has no effect.
    return marks && marks->kept ? EntryState::Kept : EntryState::StillToTranslate;
}

// Adds to `marks` without clearing it, so the lines of one entry can be fed in one after another;
// a repeated source or previous replaces the earlier one. When the result is false, `marks` is
// unchanged.
bool ReadMarkLine(std::string_view line, EntryMarks& marks) {
    const std::optional<std::string_view> body = MarkBody(line);
    if (!body) return false;
    std::string_view note;
    if (body->starts_with(kSourceMark)) {
        marks.source = MarkValue(body->substr(kSourceMark.size()));
    } else if (body->starts_with(kPreviousMark)) {
        marks.previous = MarkValue(body->substr(kPreviousMark.size()));
    } else if (IsWordMark(*body, kFuzzyMark, &note)) {
        marks.fuzzy = true;
        // `note` is a view into `line`, so it is copied to outlast it.
        marks.fuzzyNote = std::string(note);
    } else if (IsWordMark(*body, kKeptMark, &note)) {
        // A note after "kept" is accepted but not stored, and MarkLines writes the bare word.
        marks.kept = true;
    } else {
        return false;
    }
    return true;
}

bool IsTemplateNote(std::string_view line) {
    line = TrimProfileBlanks(line);
    if (line.starts_with(kMarkStart)) return true;
    if (!line.starts_with(";")) return false;
    // The template's notes, as it writes them now and wrote them before.
    static constexpr std::array<std::string_view, 9> kStarts = {
        "; from ", ";   ", "; new", "; changed: ", "; check the translation", "; suggestion",
        "; (the old file's entry", "; carried by its text", "; Obsolete: entries of "};
    // Its explanation at the top of the file; the line naming the folder
    // ends alike whatever the folder, as does the one naming the old file.
    // An earlier version ended the old file's note "..., commented out.".
    if (std::find(kTemplateExplanation.begin(), kTemplateExplanation.end(), line) != kTemplateExplanation.end() ||
        line == kTemplateOldFileNote ||
        line == "; \"new\", and its entries that no form looks up any more are kept at the end, commented out.")
        return true;
    // Only the fixed start and end are compared, which leaves the folder or file name between them
    // free.
    if ((line.starts_with(kTemplateFolderStart) && line.ends_with(kTemplateFolderEnd)) ||
        (line.starts_with(kTemplateOldFileStart) && line.ends_with(kTemplateOldFileEnd)) ||
        line.find(kTemplateRunStops) != std::string_view::npos)
        return true;
    for (std::string_view start : kStarts) {
        if (!line.starts_with(start)) continue;
        // Decides at once, since the bare start would also match a translator's "; new wording" or
        // "; newer".
        if (start == "; new") return line == "; new" || line.starts_with("; new:");
        // The lists of form files and of the places a key is looked up in
        // name a form file; a translator's "; from the customer" does not.
        if (start == "; from " || start == ";   ") return UpperAsciiCopy(line).find(".DFM") != std::string::npos;
        return true;
    }
    // "; Key left out: why; looked up in", "; Key: the old file's entry left out: ..."
    return line.find(" left out: ") != std::string_view::npos || line.find(": the old file's entry left out") !=
                                                                      std::string_view::npos;
}

// True for a missing note and for the template's own two wordings; other text is left to count as
// somebody's own note.
bool IsTemplateFuzzyNote(std::string_view note) {
    note = TrimProfileBlanks(note);
    return note.empty() || note == kSourceChangedNote || note.starts_with(kCarriedByTextNote);
}

// Quotes only what MarkValue would otherwise alter: blanks at either end, which it trims, and a
// pair of quotes, which it strips. So "Open" with its quotes is written as ""Open"" and loses just
// the outer pair when read back.
std::string MarkText(std::string_view text) {
    const bool blankAtEnd = !text.empty() && (IsProfileBlank(text.front()) || IsProfileBlank(text.back()));
    const bool quotedAlready =
        text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
    if (!blankAtEnd && !quotedAlready) return std::string(text);
    return "\"" + std::string(text) + "\"";
}

std::string MarkLines(const EntryMarks& marks, std::string_view lineEnd) {
    std::string out;
    auto line = [&](std::string_view text) {
        out += text;
        out += lineEnd;
    };
    // Comments come first and unchanged; the marks follow in a fixed order with the source last.
    // Each line gets the caller's `lineEnd`, and empty marks give an empty string.
    for (const std::string& c : marks.comments) line(c);
    if (marks.fuzzy) line(marks.fuzzyNote.empty() ? ";~ fuzzy" : ";~ fuzzy: " + marks.fuzzyNote);
    if (marks.previous) line(";~ " + std::string(kPreviousMark) + " " + MarkText(*marks.previous));
    if (marks.kept) line(";~ kept");
    if (marks.source) line(";~ " + std::string(kSourceMark) + " " + MarkText(*marks.source));
    return out;
}

std::string ObsoleteLine(std::string_view line) { return ";~ " + std::string(kObsoleteMark) + " " + std::string(line); }

// Undoes ObsoleteLine, except that blanks around the original line are lost.
std::optional<std::string_view> ObsoleteLineContent(std::string_view line) {
    const std::optional<std::string_view> body = MarkBody(line);
    if (!body || !body->starts_with(kObsoleteMark)) return std::nullopt;
    return TrimProfileBlanks(body->substr(kObsoleteMark.size()));
}

std::string CodePageRecord(CodePage codePage) {
    // The bare number is a form ParseCodePage accepts, so FindCodePageRecord can read the record
    // back.
    return ";~ " + std::string(kCodePageMark) + " " + std::to_string(static_cast<int>(codePage));
}

// Nothing can mean two things: no record, or one naming an unknown code page. `unknown` is written
// only in the second case, so a caller who needs the difference should pass it in empty.
std::optional<CodePage> FindCodePageRecord(std::string_view text, std::string* unknown) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Either character ends a line, so "\r\n" yields an extra empty line, which is skipped
        // below.
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = TrimProfileBlanks(text.substr(pos, end - pos));
        pos = end + 1;
        // A byte-order mark of UTF-8 before the first line.
        if (line.starts_with("\xEF\xBB\xBF")) line = TrimProfileBlanks(line.substr(3));
        if (line.empty()) continue;
        if (line.front() == '[') return std::nullopt;  // the first section: the record stands before it
        const std::optional<std::string_view> body = MarkBody(line);
        // Other comments and marks are passed over. The first record settles the search, even if
        // its code page is unknown.
        if (!body || !body->starts_with(kCodePageMark)) continue;
        const std::string_view named = TrimProfileBlanks(body->substr(kCodePageMark.size()));
        if (std::optional<CodePage> codePage = ParseCodePage(named)) return codePage;
        if (unknown) *unknown = std::string(named);
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace vsk::engine
