#pragma once
// What a dry run of the translation found: per form file the texts it would
// translate and those it would not, where the run would stop, the entries
// of the language file that no form uses, and what a translator should look
// at (findings). Written for people (text) and for tools (JSON).
//
// Every string of a report is UTF-8: texts, keys and sections decoded from
// the language's code page when the report is made, paths and messages as
// the system gives them (on Linux bytes that are UTF-8 but for a rare name,
// whose other bytes the writers below keep, escaped).
#include <cstddef>
#include <string>
#include <vector>

namespace vsk::engine {

// In the order the text report lists them: the language file's own faults
// first, then the translations' faults, then what may be left to translate.
// A new kind is a line here and a line in the table of names and headings
// (translation_report.cpp).
enum class FindingKind {
    MisspeltSection,
    MisspeltKey,
    RepeatedSection,
    RepeatedKey,
    OddLine,
    Unreadable,
    Unencodable,
    UnbalancedQuote,
    InlineComment,
    EmptyValue,
    SharedKey,
    Inconsistent,
    AcceleratorConflict,
    Accelerator,
    Ellipsis,
    Placeholders,
    Blanks,
    HintParts,
    LineBreak,
    // A word of a translation its language's dictionary does not know.
    Spelling,
    SourceChanged,
    SameAsForm,
    // Widths: the translated text needs more room than its control gives,
    // or 90-100% of it.
    Overflow,
    Crowded,  // the last
};
inline constexpr int kFindingKinds = static_cast<int>(FindingKind::Crowded) + 1;

// The name in the JSON report ("misspeltKey") and the heading in the text one.
const char* FindingKindName(FindingKind kind);
const char* FindingKindTitle(FindingKind kind);

// Something in the language file or in a translation that a translator
// should look at. None of them stops a run.
struct Finding {
    FindingKind kind;
    std::string section;
    std::string key;  // empty where the finding is about a section or a line
    int line = 0;     // in the language file
    std::string reason;
    // For a misspelt word: the word, where it begins in the value (in
    // characters, from 1) and what the dictionary suggests.
    std::string word{};
    int column = 0;
    std::vector<std::string> suggestions{};
};

// Entries and the words of their sources in each state an entry can be in
// (entry_marks.h), as gettext's msgfmt --statistics and translate-toolkit's
// pocount count a catalogue: one per key, not per place that looks it up.
struct StateCount {
    std::size_t entries = 0;
    std::size_t words = 0;
    void Add(std::size_t w) { ++entries, words += w; }
};
struct StateCounts {
    StateCount translated;
    StateCount toReview;  // of them: the source changed, or carried by its text to a new key
    StateCount changed;
    StateCount carriedByText;
    StateCount stillToTranslate;
    StateCount kept;
    StateCount obsolete;
};

struct FormReport {
    // A translation to review that the run holds back: the form keeps its
    // own text there.
    struct HeldBack {
        std::string key;
        int line = 0;
        bool carriedByText = false;  // else its source changed
    };
    struct Untranslated {
        std::string key;
        bool markedNone = false;  // the entry is there with the value "#0"; else there is none
        // Why no language file can give this text (a menu separator, a key
        // that places with different texts share, ...); empty when it is
        // still to translate.
        std::string cannotGive;
    };
    std::string path;
    // The form's section of the language file; empty when its text form could
    // not be made.
    std::string section;
    // Keys, one per text, in the order of the form: texts the run would
    // change, and texts whose entry holds the form's own text.
    std::vector<std::string> translated;
    std::vector<std::string> sameAsForm;
    std::vector<Untranslated> untranslated;
    std::vector<HeldBack> heldBack;
    // Its keys by state (obsolete: the entries of its section no form looks
    // up, where it is the first form that reads the section).
    StateCounts states;
    // About the form's texts, and about the lines of its section of the
    // language file (where several forms share a section: the first of them).
    std::vector<Finding> findings;
    // The message the run would stop with on this form, as the application
    // shows it; empty when it would go on.
    std::string stop;
    // Why the new form file does not convert to text and back to the same
    // bytes; empty when it does or when there is no new form file.
    std::string roundTrip;
    // The run would write new content; false when it would be the old one
    // byte for byte (the file is then left as it is) or the run stops here.
    bool changed = false;
};

struct UnusedEntry {
    std::string section;
    std::string key;
    int line = 0;
};

struct UnmatchedSection {
    std::string section;
    int line = 0;
    int entries = 0;
};

struct TranslationReport {
    std::string languageFile;
    std::string folder;
    bool languageFileFound = true;
    // How the language file was read: "UTF-8, converted to Windows-1252", ...
    std::string languageFileReading;
    // The message on which the run would stop before any form, for the
    // language file itself (characters its code page cannot hold); empty
    // when it is read. The forms are then checked as if those characters
    // were question marks, and none of them is reached by the run.
    std::string languageFileStop;
    std::vector<FormReport> forms;  // in the order the run visits them
    // Folders of the tree that could not be listed: the forms in them are
    // not reached.
    std::vector<std::string> unlistedFolders;
    // Entries of sections that some form reads, looked up by none.
    std::vector<UnusedEntry> unusedEntries;
    // Sections that no form reads.
    std::vector<UnmatchedSection> unmatchedSections;
    // About lines of the language file that no form reads.
    std::vector<Finding> findings;
    // Every key the forms look up, once, by state; obsolete: the entries no
    // form looks up, those kept as obsolete among them.
    StateCounts states;

    // The first form on which the run would stop, or null.
    const FormReport* RunStopsAt() const;
    // How many forms the run reaches: up to and including the one it stops
    // at; none when it stops on the language file.
    std::size_t FormsReached() const;
    // True when the language file is found and read, the run would complete,
    // reach every folder, and every new form file reads back the same.
    bool AllWell() const;
};

// For people: the findings grouped by kind, a block per form file, the
// unused entries, a summary line. UTF-8.
std::string ReportAsText(const TranslationReport& report);
// The same as one JSON document (described in docs/translators.md, "check --json"), UTF-8.
std::string ReportAsJson(const TranslationReport& report);

}  // namespace vsk::engine
