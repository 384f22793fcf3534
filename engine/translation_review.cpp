/*
 * Compares looked-up form texts with the entries that answer them, and checks the lines of a
 * language file for those that no lookup reaches. Names are folded to upper case before they are
 * matched, and the first of several equal ones wins, so that the findings agree with what a lookup
 * returns. Candidates for a misspelt name come from what forms asked for and the file lacks,
 * ranked by edit distance. The check of the lines also reads each entry's lookedUp flag, so the
 * lookups have to be done before it runs.
 */
#include "engine/translation_review.h"

#include <algorithm>
#include <tuple>

#include "engine/ascii_case.h"
#include "engine/form_outline.h"
#include "engine/text_marks.h"

namespace vsk::engine {
namespace {

// The NUL between the parts keeps pairs apart that would otherwise join to the same text: section
// "AB" with key "C" and section "A" with key "BC". Building and searching the index both go
// through here, so the folding cannot differ between them.
std::string IndexKey(std::string_view section, std::string_view key) {
    std::string k = UpperAsciiCopy(TrimProfileBlanks(section));
    k += '\0';
    k += UpperAsciiCopy(TrimProfileBlanks(key));
    return k;
}

// How far apart two names may be and still be taken for one misspelt: a
// letter in short names, more in long ones.
std::size_t MisspellingLimit(std::string_view name) {
    // "AboutBox" has 8 bytes and allows 2 edits; "SaveButton.Caption" has 18 and allows 3.
    return name.size() <= 4 ? 1 : name.size() <= 12 ? 2 : 3;
}

// The name among `candidates` nearest to `name` within the limit; null when none.
const std::string* Nearest(std::string_view name, const std::vector<std::string>& candidates) {
    // The result points into `candidates` and is valid only as long as that vector is left alone.
    const std::string* best = nullptr;
    std::size_t bestDistance = 0;
    for (const std::string& c : candidates) {
        std::size_t limit = MisspellingLimit(c);
        // A later candidate has to be strictly nearer than the best so far, so of two equally near
        // names the earlier one stays. With a best distance of 3 the next candidate may be at most
        // 2 away.
        if (best) limit = std::min(limit, bestDistance - 1);
        if (best && bestDistance == 1) break;
        std::size_t d = NameDistance(name, c, limit);
        if (d <= limit) best = &c, bestDistance = d;
    }
    return best;
}

FindingKind KindOf(MarkChange::Kind k) {
    switch (k) {
        case MarkChange::Kind::Accelerator: return FindingKind::Accelerator;
        case MarkChange::Kind::Ellipsis: return FindingKind::Ellipsis;
        case MarkChange::Kind::Placeholders: return FindingKind::Placeholders;
        case MarkChange::Kind::Blanks: return FindingKind::Blanks;
        case MarkChange::Kind::LineBreak: return FindingKind::LineBreak;
    }
    // Reached only by a value outside the enumerators above. There is no default case, so a
    // compiler can warn when a new kind has no mapping.
    return FindingKind::Accelerator;
}

// Only `text` is folded, so the suffix must be passed in upper case already. The size test comes
// first because the subtraction would wrap around for a text shorter than the suffix.
bool EndsWithUpper(std::string_view text, std::string_view upperSuffix) {
    return text.size() >= upperSuffix.size() &&
           UpperAsciiCopy(text.substr(text.size() - upperSuffix.size())) == upperSuffix;
}

// A caption as it shows after the run.
struct Shown {
    const LookedUpText* text;
    std::string caption;
    bool changed;
};

// Groups the captions of one form by parent and accelerator as they will show after the run, then
// reports each group of two or more that holds a changed caption. `shown` entries keep pointers
// into `texts`, which therefore must not change meanwhile.
void AddAcceleratorConflicts(const std::string& section, const std::vector<LookedUpText>& texts,
                             const FormOutline& outline, std::vector<Finding>& out) {
    // Parent (upper-cased) and accelerator -> the captions that show it, each key once.
    std::map<std::pair<std::string, char>, std::vector<Shown>> groups;
    std::set<std::string> seen;
    for (const LookedUpText& t : texts) {
        if (!t.formText || !EndsWithUpper(t.key, ".CAPTION") || !seen.insert(UpperAsciiCopy(t.key)).second) continue;
        // 8 is the length of ".CAPTION": "FileMenu.Caption" has 16 bytes and leaves "FileMenu".
        std::string_view component = std::string_view(t.key).substr(0, t.key.size() - 8);
        const std::string* parent = outline.ParentOf(component);
        if (!parent || parent->empty()) continue;  // the form's own caption has no neighbours
        // The actions of an action list are shown by the controls and menu
        // items linked to them, never side by side.
        const std::string* parentClass = outline.ClassOf(*parent);
        if (parentClass && UpperAsciiCopy(*parentClass).find("ACTIONLIST") != std::string::npos) continue;
        // An untranslated caption takes part with the form's own text, since a translated
        // neighbour can clash with it too.
        const bool replaced = t.translated && t.entry;
        const std::string_view caption = replaced ? t.entry->value : std::string_view(*t.formText);
        std::optional<char> key = AcceleratorKey(caption);
        if (!key) continue;
        groups[{UpperAsciiCopy(*parent), *key}].push_back({&t, std::string(caption), replaced && caption != *t.formText});
    }
    for (const auto& [where, shown] : groups) {
        if (shown.size() < 2) continue;
        // The finding goes to the first changed caption in the order of `texts`, because that is
        // an entry the translator can edit. "&Datei" and "&Drucken" under one menu give one
        // finding, at the entry for "&Datei".
        auto first = std::find_if(shown.begin(), shown.end(), [](const Shown& s) { return s.changed; });
        if (first == shown.end()) continue;  // the form's own texts: not the translation's doing
        std::string reason = std::string("&") + where.second + " marks";
        // Three captions are joined as "A, B and C", two as "A and B".
        for (std::size_t i = 0; i < shown.size(); ++i)
            reason += std::string(i == 0 ? " " : i + 1 == shown.size() ? " and " : ", ") + shown[i].text->key + " \"" +
                      ShortText(shown[i].caption) + "\"";
        // Looked up again for the parent's own spelling, as the group's key holds it in upper
        // case. It cannot be null here: a caption without a parent never entered a group.
        const std::string* parent = outline.ParentOf(std::string_view(first->text->key).substr(0, first->text->key.size() - 8));
        reason += ", all in " + *parent;
        out.push_back({FindingKind::AcceleratorConflict, section, first->text->key,
                       first->text->entry ? first->text->entry->line : 0, reason});
    }
}

}  // namespace

// Stores the addresses of the entries, not copies, so the language file must outlive the index.
// Lines without a value are left out and do not hide a later entry with the same key; try_emplace
// keeps the first of those that have one.
EntryIndex::EntryIndex(const LanguageFile& file) {
    for (const LanguageFile::Section& section : file.Sections()) {
        std::string folded = UpperAsciiCopy(TrimProfileBlanks(section.name));
        if (!sections_.insert(folded).second) continue;  // a repeated section is never read
        for (const LanguageFile::Entry& entry : section.entries)
            if (entry.hasValue) entries_.try_emplace(IndexKey(section.name, entry.key), &entry);
    }
}

const LanguageFile::Entry* EntryIndex::Find(std::string_view section, std::string_view key) const {
    auto it = entries_.find(IndexKey(section, key));
    return it == entries_.end() ? nullptr : it->second;
}

bool EntryIndex::HasSection(std::string_view section) const {
    return sections_.count(UpperAsciiCopy(TrimProfileBlanks(section))) != 0;
}

// Edit distance with two rows of the usual table instead of the whole. After the swap `a` is the
// shorter name, so the rows are as short as they can be.
std::size_t NameDistance(std::string_view a, std::string_view b, std::size_t limit) {
    if (a.size() > b.size()) std::swap(a, b);
    // The difference in length is the least number of edits possible: "Ok.Hint" and "Ok.Caption"
    // differ by 3, so a limit of 2 is answered with 3 before any row is filled.
    if (b.size() - a.size() > limit) return limit + 1;
    std::vector<std::size_t> row(a.size() + 1), next(a.size() + 1);
    // `row[i]` is the distance between the first i bytes of `a` and the part of `b` handled so
    // far, which is nothing at the start: i deletions.
    for (std::size_t i = 0; i <= a.size(); ++i) row[i] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
        next[0] = j;
        std::size_t best = next[0];
        for (std::size_t i = 1; i <= a.size(); ++i) {
            std::size_t cost = UpperAscii(a[i - 1]) == UpperAscii(b[j - 1]) ? 0 : 1;
            // The three ways to get here: skip a byte of `b`, skip a byte of `a`, or pair the two
            // at a cost of 0 or 1.
            next[i] = std::min({row[i] + 1, next[i - 1] + 1, row[i - 1] + cost});
            best = std::min(best, next[i]);
        }
        // Each later cell builds on this row and costs never fall, so once its smallest value is
        // over the limit the result is too.
        if (best > limit) return limit + 1;
        std::swap(row, next);
    }
    // The last swap left the finished row in `row`. The smallest value of a row can be within the
    // limit while its last cell is not, hence the cap.
    return std::min(row[a.size()], limit + 1);
}

std::vector<Finding> ReviewFormTexts(const std::string& section, const std::vector<LookedUpText>& texts,
                                     const FormOutline* outline) {
    std::vector<Finding> out;
    std::set<std::tuple<int, std::string, std::string>> said;  // a key looked up in several places speaks once
    auto add = [&](Finding f) {
        // The reason is part of the identity, so one key with two different form texts is still
        // reported for both. The set takes its copies before `f` is moved away.
        if (said.insert({static_cast<int>(f.kind), UpperAsciiCopy(f.key), f.reason}).second) out.push_back(std::move(f));
    };
    for (const LookedUpText& t : texts) {
        // The form's text is no longer the one the entry was translated
        // from: the translation may no longer fit, translated or "#0".
        if (t.entry && t.source && t.formText && *t.source != *t.formText)
            add({FindingKind::SourceChanged, section, t.key, t.entry->line,
                 "translated from \"" + ShortText(*t.source) + "\", the form's text is now \"" +
                     ShortText(*t.formText) + "\""});
        // From here on the text must really be replaced; the check above also covers entries that
        // keep the form's text.
        if (!t.translated || !t.entry || !t.formText) continue;
        int line = t.entry->line;
        if (t.entry->value == *t.formText) {
            add({FindingKind::SameAsForm, section, t.key, line, "the entry holds the form's own text"});
            continue;
        }
        const bool hint = EndsWithUpper(t.key, ".HINT");
        for (MarkChange& change : CompareMarks(*t.formText, t.entry->value)) {
            // A hint shows no accelerator: its "&" is an ampersand.
            if (hint && change.kind == MarkChange::Kind::Accelerator) continue;
            add({KindOf(change.kind), section, t.key, line,
                 change.reason + ": \"" + ShortText(*t.formText) + "\" -> \"" + ShortText(t.entry->value) + "\""});
        }
    }
    // Runs over all texts at once, since a clash shows only between several captions. Its findings
    // are appended directly, after those of the single texts.
    if (outline) AddAcceleratorConflicts(section, texts, *outline, out);
    return out;
}

std::vector<Finding> ReviewLanguageFile(const LanguageFile& file, const LookedUpNames& names) {
    std::vector<Finding> out;
    EntryIndex index(file);
    // Sections forms read that the file lacks: what a misspelt section may mean.
    std::vector<std::string> missingSections;
    // The map is ordered by the upper-cased name, so that order settles a tie between two equally
    // near sections.
    for (const auto& [folded, spelt] : names.sections)
        if (!index.HasSection(spelt)) missingSections.push_back(spelt);

    std::map<std::string, int> firstSectionLine;
    for (const LanguageFile::Section& section : file.Sections()) {
        std::string folded = UpperAsciiCopy(TrimProfileBlanks(section.name));
        bool beforeAnyHeader = section.line == 0;
        if (!beforeAnyHeader) {
            auto [first, isNew] = firstSectionLine.try_emplace(folded, section.line);
            if (!isNew) {
                out.push_back({FindingKind::RepeatedSection, section.name, "", section.line,
                               "repeats the section of line " + std::to_string(first->second) +
                                   "; the first one is read, never this one (" +
                                   std::to_string(section.entries.size()) +
                                   (section.entries.size() == 1 ? " entry)" : " entries)")});
                // The entries of a repeated section are only counted, as findings about single
                // lines in it would add nothing: none of them can answer.
                continue;
            }
        }
        bool read = names.sections.count(folded) != 0;
        // Only a section that no form reads is a suspect, and without a near enough name nothing
        // is said about it.
        if (!read && !beforeAnyHeader && !missingSections.empty()) {
            if (const std::string* meant = Nearest(section.name, missingSections))
                out.push_back({FindingKind::MisspeltSection, section.name, "", section.line,
                               "no form reads it; probably [" + *meant + "], which a form reads and the file lacks"});
        }
        auto absent = names.absentKeys.find(folded);
        std::map<std::string, int> firstKeyLine;
        for (const LanguageFile::Entry& entry : section.entries) {
            if (beforeAnyHeader && !read) {
                out.push_back({FindingKind::OddLine, section.name, std::string(entry.key), entry.line,
                               "stands before the first section line, where no form looks"});
                continue;
            }
            if (!entry.hasValue) {
                out.push_back({FindingKind::OddLine, section.name, "", entry.line,
                               entry.key.front() == '['
                                   ? "\"" + ShortText(entry.key) + "\" is a section line without its closing \"]\": "
                                                                   "the lines after it stay in the section before"
                                   : "\"" + ShortText(entry.key) + "\" is neither a section, an entry nor a comment "
                                                                   "(it has no \"=\")"});
                continue;
            }
            // Has to come before the test for repeated keys, or a second line beginning with "="
            // would be reported as repeating the first.
            if (entry.key.empty()) {
                out.push_back({FindingKind::OddLine, section.name, "", entry.line,
                               "an entry without a key (the line begins with \"=\")"});
                continue;
            }
            auto [first, isNew] = firstKeyLine.try_emplace(UpperAsciiCopy(entry.key), entry.line);
            if (!isNew) {
                out.push_back({FindingKind::RepeatedKey, section.name, std::string(entry.key), entry.line,
                               "repeats the key of line " + std::to_string(first->second) +
                                   "; the first one answers, this one never"});
                continue;
            }
            // A key that answered a lookup is spelt right by definition. "SaveButon.Caption" is
            // reported only because "SaveButton.Caption" was asked for and not found, at a
            // distance of 1 with 3 allowed.
            if (read && !entry.lookedUp && absent != names.absentKeys.end()) {
                if (const std::string* meant = Nearest(entry.key, absent->second))
                    out.push_back({FindingKind::MisspeltKey, section.name, std::string(entry.key), entry.line,
                                   "no form looks it up; probably " + *meant +
                                       ", which a form looks up and the section lacks"});
            }
        }
    }
    return out;
}

}  // namespace vsk::engine
