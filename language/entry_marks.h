#pragma once
// The marks a language file puts on its entries: comment lines that begin
// with ";~", which the product's own reader skips as it skips every comment,
// so that a marked file is still the plain INI file the product reads and a
// value is still exactly the text a run writes. They say what a translator
// (and the next version's template) needs to know about an entry, as the
// comments and flags of a gettext catalogue do:
//
//   ; a translator's own comment          (any ";" line above the marks)
//   ;~ fuzzy: the form's text changed     to review: the run holds it back
//   ;~ previous: Open file                the source it was translated from
//   ;~ kept                               the form's text kept on purpose
//   ;~ source: Open                       the form's text it is made from
//   Button1.Caption=Öffnen
//
// and, after every section, the entries no form looks up any more, each of
// their lines (section line, comments, marks, entry) behind ";~ obsolete: ".
// Before the first section ";~ code page: 1250" records the code page of
// the forms' texts. The marks of an entry stand right above it, in its
// section, in the order above; a section line ends what lay above it.
// TEXT after "source:" and "previous:" is read as a value is (quotes kept
// when it begins or ends in blanks).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/code_page.h"

namespace vsk::engine {

// What follows ";~" on each kind of mark line.
inline constexpr std::string_view kMarkStart = ";~";
inline constexpr std::string_view kSourceMark = "source:";
inline constexpr std::string_view kPreviousMark = "previous:";
inline constexpr std::string_view kFuzzyMark = "fuzzy";
inline constexpr std::string_view kKeptMark = "kept";
inline constexpr std::string_view kObsoleteMark = "obsolete:";
inline constexpr std::string_view kCodePageMark = "code page:";

// The marks above one entry. Texts in the file's code page (as the entry's
// value), comment lines as written, ";" and all.
struct EntryMarks {
    std::optional<std::string> source;    // ";~ source: TEXT"
    std::optional<std::string> previous;  // ";~ previous: TEXT": the source before it changed
    bool fuzzy = false;                   // ";~ fuzzy" or ";~ fuzzy: WHY"
    std::string fuzzyNote;                // WHY, for people; empty when none
    bool kept = false;                    // ";~ kept"
    std::vector<std::string> comments;    // the translator's own lines, in file order
    bool Empty() const { return !source && !previous && !fuzzy && !kept && comments.empty(); }
};

// The states an entry can be in, as gettext's statistics count them.
enum class EntryState {
    Translated,        // the value is a translation of the form's text now
    ToReview,          // fuzzy: made for another text, or carried by its text to a new key
    StillToTranslate,  // no entry, or still the template's offer (the value is its source)
    Kept,              // the form's text, kept on purpose (";~ kept")
    Obsolete,          // no form looks the key up any more
};
// "translated", "toReview", "stillToTranslate", "kept", "obsolete".
const char* EntryStateName(EntryState state);

// Why an entry is to review.
enum class ReviewReason {
    None,
    SourceChanged,  // its recorded source is not the form's text now, or a previous one is recorded
    CarriedByText,  // marked fuzzy without a previous source: carried to a new key by its text
};

// The state of an entry with `marks` (null: none) and `value`, looked up
// where the form holds `formText` (nothing when the form's value is no plain
// text: then a recorded source cannot match it). An entry that records no
// source is judged by the form's text alone: its value the form's text is
// still to translate, unless kept.
EntryState StateOf(const EntryMarks* marks, std::string_view value, const std::optional<std::string>& formText,
                   ReviewReason* why = nullptr);

// True when a run must not put the entry's value into the form unless told
// to use changed translations: it is marked fuzzy, or it records a source
// that is not the form's text now.
bool HeldForReview(const EntryMarks* marks, const std::optional<std::string>& formText);

// Reads a comment line (blanks around it removed) into `marks`: true for a
// mark line of an entry (source, previous, fuzzy, kept), false for any other.
bool ReadMarkLine(std::string_view line, EntryMarks& marks);

// True for a comment line the template writes for people about the file, an
// entry or a section (its explanation at the top, "; new", "; from
// MAIN.DFM", "; changed: ...", a suggestion, a key left out and the places it
// is looked up in, the heading of the obsolete entries, any ";~" line): not a
// translator's own comment, so the next template writes it afresh rather
// than carrying it.
bool IsTemplateNote(std::string_view line);

// The template's explanation at the top of the file, written by the template
// and known by IsTemplateNote from these alone: its fixed lines, and the
// beginnings and ends of the two that name the folder and the old file.
inline constexpr std::array<std::string_view, 6> kTemplateExplanation = {
    "; Language file template: every text that a translation run looks up in the form files",
    "; a key left out, or given the value #0, keeps the form's own text.",
    "; \";~ source:\" above an entry records the form's text it is made from: leave it as it is.",
    "; \";~ fuzzy\": to review (the run keeps the form's text until you delete the mark and its",
    "; \";~ previous:\" line); \";~ kept\": the form's text kept on purpose; a value still its",
    "; source is still to translate. The forms' texts are in the code page the next line records."};
inline constexpr std::string_view kTemplateFolderStart = "; below ";
inline constexpr std::string_view kTemplateFolderEnd = ", with the text the form holds now. Translate the values;";
inline constexpr std::string_view kTemplateOldFileStart = "; The translations of ";
inline constexpr std::string_view kTemplateOldFileEnd = " are carried over; keys it lacks are marked";
inline constexpr std::string_view kTemplateOldFileNote =
    "; \"new\", and its entries that no form looks up any more are kept at the end as obsolete.";
inline constexpr std::string_view kTemplateRunStops = ": the run stops on this form file: ";

// The notes the template gives a fuzzy mark: the form's text changed, and
// (followed by "[Section] Key: ...") a translation carried by its text.
inline constexpr std::string_view kSourceChangedNote =
    "the form's text changed: check the translation, then delete this line and the next";
inline constexpr std::string_view kCarriedByTextNote = "carried by its text from ";
// True for a fuzzy mark's note that the template writes (or none): the next
// template writes its own; any other is the translator's and stays.
bool IsTemplateFuzzyNote(std::string_view note);

// The lines for `marks` above an entry, each ending in `lineEnd`, in the
// order the reader expects: comments, fuzzy, previous, kept, source.
std::string MarkLines(const EntryMarks& marks, std::string_view lineEnd = "\r\n");
// A source or previous text as written after its mark: as an entry's value
// is written (in double quotes where blanks at its ends would be lost).
std::string MarkText(std::string_view text);

// An obsolete line: ";~ obsolete: " and the line as it was in its section.
std::string ObsoleteLine(std::string_view line);
// The line an obsolete line keeps; nothing for any other line.
std::optional<std::string_view> ObsoleteLineContent(std::string_view line);

// ";~ code page: 1250".
std::string CodePageRecord(CodePage codePage);
// The code page that a line ";~ code page: N" among the lines before the
// first section of `text` records (any encoding whose ASCII is ASCII);
// nothing when none does. A record of a code page that is none of those
// known is `unknown` (its text), so that a reader can refuse it by name.
std::optional<CodePage> FindCodePageRecord(std::string_view text, std::string* unknown = nullptr);

}  // namespace vsk::engine
