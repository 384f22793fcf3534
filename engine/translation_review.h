#pragma once
// What a translator should look at in a language file, beyond what a run
// needs: lines the reader takes otherwise than meant (misspelt or repeated
// names, lines that are no entry), and translations that lose what the form's
// text carries (accelerators, ellipses, placeholders, blanks, line breaks) or
// that are the form's own text.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/language_file.h"
#include "engine/translation_report.h"

namespace vsk::engine {

struct FormOutline;

// The entry that answers a lookup, found as the reader finds it: the first
// section of a name, the first key in it, ASCII letter case ignored.
class EntryIndex {
public:
    explicit EntryIndex(const LanguageFile& file);
    const LanguageFile::Entry* Find(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;

private:
    std::map<std::string, const LanguageFile::Entry*, std::less<>> entries_;  // "SECTION\0KEY"
    std::set<std::string, std::less<>> sections_;
};

// One text of a form as the run looks it up.
struct LookedUpText {
    std::string key;
    std::optional<std::string> formText;  // nothing when the form's value is no plain string
    const LanguageFile::Entry* entry = nullptr;  // the entry that answers; null when none
    std::optional<std::string_view> source;      // the entry's recorded source, if any
    bool translated = false;                     // the run replaces the text (the entry is no "#0")
};

// Findings about the translations of one form: marks a translation adds or
// loses, values that are the form's own text, and, where `outline` is given,
// captions of one parent that end up with the same accelerator while at
// least one of them is translated.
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

// The number of single-byte insertions, deletions and substitutions that
// turn one name into the other, ASCII letter case ignored; `limit` + 1 as
// soon as it is known to be above `limit`.
std::size_t NameDistance(std::string_view a, std::string_view b, std::size_t limit);

}  // namespace vsk::engine
