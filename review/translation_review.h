#pragma once
// What a translator should look at in a language file, beyond what a run
// needs: lines the reader takes otherwise than meant (misspelt or repeated
// names, lines that are no entry), and translations that lose what the form's
// text carries (accelerators, ellipses, placeholders, blanks, line breaks) or
// that are the form's own text.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "language/language_file.h"
#include "review/translation_report.h"

namespace vsk::engine {

struct FormOutline;

// The entry that answers a lookup, found by the reader itself, so that what
// a check names is the line a run uses: the first section of a name, the
// first line of a key in it (also one without "="), ASCII letter case
// ignored. Marks what it finds as looked up, as the reader does.
class EntryIndex {
public:
    explicit EntryIndex(const LanguageFile& file);
    // Null when no line answers, or the line that answers has no "=".
    const LanguageFile::Entry* Find(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;

private:
    const LanguageFile* file_;
    // Where the reader's answer lies -> its entry.
    std::unordered_map<const std::string_view*, const LanguageFile::Entry*> byValue_;
    std::set<std::string, std::less<>> sections_;
};

// One text of a form as the run looks it up.
struct LookedUpText {
    std::string key;
    std::optional<std::string> formText;  // nothing when the form's value is no plain string
    const LanguageFile::Entry* entry = nullptr;  // the entry that answers; null when none
    std::optional<std::string_view> source;      // the entry's recorded source, if any
    const EntryMarks* marks = nullptr;           // the entry's marks, if any
    bool translated = false;                     // the run replaces the text (the entry is no "#0")
    // The form holds a translation of the recorded source already (this
    // file's, or another language file's of the folder): translated before,
    // so its text is no changed source (lookup.h).
    bool translatedBefore = false;
};

// Findings about the translations of one form: empty values, quotes without
// their partner, marks a translation adds or loses (a hint's short and long
// parts among them), values that are the form's own text, and, where
// `outline` is given, captions of one parent that end up with the same
// accelerator while at least one of them is translated (an item or button
// linked to an action shows the action's caption).
std::vector<Finding> ReviewFormTexts(const std::string& section, const std::vector<LookedUpText>& texts,
                                     const FormOutline* outline);

// What the forms looked up, for telling what a misspelt name most likely means.
struct LookedUpNames {
    // Sections forms read, upper-cased -> as a form spells it.
    std::map<std::string, std::string> sections;
    // Per upper-cased section, keys that forms looked up and the file lacks.
    std::map<std::string, std::vector<std::string>> absentKeys;
};

// Findings about the lines of the language file: misspelt sections and keys
// (with the name a form looks up, the file lacks and that is a few letters
// away), repeated sections and keys, lines that are no section, entry or
// comment. Each carries its section as the file spells it.
std::vector<Finding> ReviewLanguageFile(const LanguageFile& file, const LookedUpNames& names);

// What a key no form looks up most likely means, among the keys of its
// section that forms look up and the file lacks: one part of the key
// ("Component.Property") the same, the other a letter or two away for its
// length; never names that differ only in their numbers (Item7 and Item1,
// Button2 and Button1). An index of the names with letters left out finds
// the candidates, so a file of tens of thousands of near-misses is answered
// in about the time the walk takes.
class MisspeltKeyGuess {
public:
    explicit MisspeltKeyGuess(const std::vector<std::string>& keys);
    // The nearest key (the first in `keys` of the nearest ones), or null.
    const std::string* Meant(std::string_view key) const;

private:
    const std::vector<std::string>& keys_;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> variants_;  // sorted: hash of a variant, key index
    // Where the variants whose hash begins with each value of its top bits
    // begin: a lookup is one step into this table and a short scan, not a
    // binary search through the whole list.
    std::vector<std::uint32_t> bucketStart_;
    int bucketShift_ = 64;
};

// The number of single-byte insertions, deletions and substitutions that
// turn one name into the other, ASCII letter case ignored; `limit` + 1 as
// soon as it is known to be above `limit`.
std::size_t NameDistance(std::string_view a, std::string_view b, std::size_t limit);

}  // namespace vsk::engine
