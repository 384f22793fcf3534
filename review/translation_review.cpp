#include "review/translation_review.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <tuple>

#include "language/ascii_case.h"
#include "engine/form_outline.h"
#include "review/text_marks.h"

namespace vsk::engine {
namespace {

// How far apart two names may be and still be taken for one misspelt: a
// letter in short names, more in long ones.
std::size_t MisspellingLimit(std::string_view name) {
    return name.size() <= 4 ? 1 : name.size() <= 12 ? 2 : 3;
}

// The name among `candidates` nearest to `name` within the limit; null when none.
const std::string* Nearest(std::string_view name, const std::vector<std::string>& candidates) {
    const std::string* best = nullptr;
    std::size_t bestDistance = 0;
    for (const std::string& c : candidates) {
        if (best && bestDistance <= 1) break;  // nothing nearer is to be had (0 is the name itself)
        std::size_t limit = MisspellingLimit(c);
        if (best) limit = std::min(limit, bestDistance - 1);
        std::size_t d = NameDistance(name, c, limit);
        if (d <= limit) best = &c, bestDistance = d;
    }
    return best;
}

// A key's two parts, upper-cased: the component, and what follows its first ".".
struct KeyParts {
    std::string component;
    std::string property;
};

KeyParts SplitKey(std::string_view key) {
    std::string up = UpperAsciiCopy(TrimProfileBlanks(key));
    const std::size_t dot = up.find('.');
    if (dot == std::string::npos) return {up, {}};
    return {up.substr(0, dot), up.substr(dot + 1)};
}

// A component's name a letter away is a likely slip only in names long
// enough that one letter does not make another word ("File1", "Form1").
std::size_t ComponentLimit(std::size_t length) { return length >= 5 ? 1 : 0; }
std::size_t PropertyLimit(std::size_t length) { return length <= 3 ? 0 : length <= 6 ? 1 : 2; }

// True when two names differ in their numbers alone: Item7 of a six-item
// list is no slip for Item1, nor Button2 for Button1.
bool OnlyNumbersDiffer(std::string_view a, std::string_view b) {
    auto letters = [](std::string_view s) {
        std::string out;
        for (char c : s)
            if (c < '0' || c > '9') out += c;
        return out;
    };
    return letters(a) == letters(b);
}

// The hashes of a name part with up to `k` (at most 2) of its bytes left
// out, each variant's hash seeded with the part kept whole: a key and a
// candidate that are a letter or two apart share one. Variants met twice
// (a doubled letter) give the same hash twice, which does no harm.
std::uint64_t SeedHash(char which, std::string_view whole) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    auto put = [&h](unsigned char c) { h = (h ^ c) * 0x100000001B3ull; };
    put(static_cast<unsigned char>(which));
    for (char c : whole) put(static_cast<unsigned char>(c));
    put(0x01);
    return h;
}

template <typename Sink>
void ForEachVariantHash(std::uint64_t seed, std::string_view s, std::size_t k, Sink&& sink) {
    auto finish = [](std::uint64_t h) {
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        return h;
    };
    auto hashWithout = [&](std::size_t i, std::size_t j) {  // npos: nothing left out there
        std::uint64_t h = seed;
        for (std::size_t n = 0; n < s.size(); ++n)
            if (n != i && n != j) h = (h ^ static_cast<unsigned char>(s[n])) * 0x100000001B3ull;
        return finish(h);
    };
    constexpr std::size_t none = std::string_view::npos;
    sink(hashWithout(none, none));
    if (k >= 1)
        for (std::size_t i = 0; i < s.size(); ++i) {
            sink(hashWithout(i, none));
            if (k >= 2)
                for (std::size_t j = i + 1; j < s.size(); ++j) sink(hashWithout(i, j));
        }
}

FindingKind KindOf(MarkChange::Kind k) {
    switch (k) {
        case MarkChange::Kind::Accelerator: return FindingKind::Accelerator;
        case MarkChange::Kind::Ellipsis: return FindingKind::Ellipsis;
        case MarkChange::Kind::Placeholders: return FindingKind::Placeholders;
        case MarkChange::Kind::Blanks: return FindingKind::Blanks;
        case MarkChange::Kind::LineBreak: return FindingKind::LineBreak;
    }
    return FindingKind::Accelerator;
}

bool EndsWithUpper(std::string_view text, std::string_view upperSuffix) {
    return text.size() >= upperSuffix.size() &&
           UpperAsciiCopy(text.substr(text.size() - upperSuffix.size())) == upperSuffix;
}

// A caption as it shows after the run.
struct Shown {
    std::string component;  // the control that shows it
    const LookedUpText* text;  // the text it shows: its own caption, or its action's
    bool throughAction;
    std::string caption;
    bool changed;
};

std::string_view ComponentOfCaption(const std::string& key) {
    return std::string_view(key).substr(0, key.size() - 8);
}

void AddAcceleratorConflicts(const std::string& section, const std::vector<LookedUpText>& texts,
                             const FormOutline& outline, std::vector<Finding>& out) {
    // Upper-cased component -> the first text looked up for its caption.
    std::map<std::string, const LookedUpText*> captionOf;
    for (const LookedUpText& t : texts)
        if (t.formText && EndsWithUpper(t.key, ".CAPTION"))
            captionOf.try_emplace(UpperAsciiCopy(ComponentOfCaption(t.key)), &t);
    // A control linked to an action shows the action's caption, whether
    // the form holds a caption of its own or (as usual) none.
    std::map<std::string, std::string> actionOf;
    for (const auto& [component, action] : outline.actionLinks) actionOf.try_emplace(UpperAsciiCopy(component), action);
    std::vector<std::pair<std::string, const LookedUpText*>> controls;  // component, its caption's own text
    std::set<std::string> seen;
    for (const LookedUpText& t : texts)
        if (t.formText && EndsWithUpper(t.key, ".CAPTION") && seen.insert(UpperAsciiCopy(ComponentOfCaption(t.key))).second)
            controls.emplace_back(std::string(ComponentOfCaption(t.key)), &t);
    for (const auto& [component, action] : outline.actionLinks)
        if (seen.insert(UpperAsciiCopy(component)).second) controls.emplace_back(component, nullptr);

    // Parent (upper-cased) and accelerator -> the captions that show it.
    std::map<std::pair<std::string, char>, std::vector<Shown>> groups;
    for (const auto& [component, own] : controls) {
        const LookedUpText* t = own;
        bool throughAction = false;
        if (auto a = actionOf.find(UpperAsciiCopy(component)); a != actionOf.end()) {
            if (auto c = captionOf.find(UpperAsciiCopy(a->second)); c != captionOf.end()) {
                t = c->second;
                throughAction = true;
            }
        }
        if (!t) continue;
        const std::string* parent = outline.ParentOf(component);
        if (!parent || parent->empty()) continue;  // the form's own caption has no neighbours
        // The actions of an action list are shown by the controls and menu
        // items linked to them, never side by side.
        const std::string* parentClass = outline.ClassOf(*parent);
        if (parentClass && UpperAsciiCopy(*parentClass).find("ACTIONLIST") != std::string::npos) continue;
        const bool replaced = t->translated && t->entry;
        const std::string_view caption = replaced ? t->entry->value : std::string_view(*t->formText);
        std::optional<char> key = AcceleratorKey(caption);
        if (!key) continue;
        groups[{UpperAsciiCopy(*parent), *key}].push_back(
            {component, t, throughAction, std::string(caption), replaced && caption != *t->formText});
    }
    for (const auto& [where, shown] : groups) {
        if (shown.size() < 2) continue;
        auto first = std::find_if(shown.begin(), shown.end(), [](const Shown& s) { return s.changed; });
        if (first == shown.end()) continue;  // the form's own texts: not the translation's doing
        std::string reason = std::string("&") + where.second + " marks";
        for (std::size_t i = 0; i < shown.size(); ++i) {
            reason += std::string(i == 0 ? " " : i + 1 == shown.size() ? " and " : ", ");
            if (shown[i].throughAction)
                reason += shown[i].component + ".Caption (from " + shown[i].text->key + ")";
            else
                reason += shown[i].text->key;
            reason += " \"" + ShortText(shown[i].caption) + "\"";
        }
        reason += ", all in " + *outline.ParentOf(first->component);
        out.push_back({FindingKind::AcceleratorConflict, section, first->text->key,
                       first->text->entry ? first->text->entry->line : 0, reason});
    }
}

// Why a value's quotes stay in the text: a double quote at one end without
// its partner at the other, which the reader keeps as part of the text (and
// the blanks it was to protect are lost). A single quote only where it
// stands before or after a blank, as one meant to protect it; an apostrophe
// at either end is common text. Empty when there is none.
std::string QuoteProblem(std::string_view value, std::string_view formText) {
    // Quotes in pairs are text ("Hoved \"vindue\""): only an odd one is lost.
    auto odd = [&](char q) { return std::count(value.begin(), value.end(), q) % 2 == 1; };
    auto opens = [&](char q) {
        return odd(q) && value.front() == q && (value.size() == 1 || value.back() != q) && !formText.starts_with(q) &&
               (q == '"' || (value.size() > 1 && IsProfileBlank(value[1])));
    };
    auto closes = [&](char q) {
        return odd(q) && value.back() == q && value.front() != q && !formText.ends_with(q) &&
               (q == '"' || (value.size() > 1 && IsProfileBlank(value[value.size() - 2])));
    };
    for (char q : {'"', '\''}) {
        const std::string name = q == '"' ? "double quote" : "single quote";
        if (opens(q)) return "the value begins with a " + name + " that nothing closes: the quote stays in the text";
        if (closes(q)) return "the value ends with a " + name + " that nothing opens: the quote stays in the text";
    }
    return {};
}

// What a hint's translation does to its parts: the text before "|" is the
// tooltip, the text after it the status bar's. Empty when it keeps them.
std::string HintPartsProblem(std::string_view formText, std::string_view value) {
    const std::size_t formBar = formText.find('|'), valueBar = value.find('|');
    if (formBar != std::string_view::npos && valueBar == std::string_view::npos)
        return "loses the \"|\" and the long part after it (the status bar's text); the whole value becomes the "
               "tooltip";
    if (formBar == std::string_view::npos && valueBar != std::string_view::npos)
        return "adds a \"|\": the tooltip shows only the text before it, the text after it goes to the status bar";
    if (formBar != std::string_view::npos) {
        const bool formShort = formBar > 0, valueShort = valueBar > 0;
        const bool formLong = formBar + 1 < formText.size(), valueLong = valueBar + 1 < value.size();
        if (formShort && !valueShort) return "loses the short part (the tooltip), before \"|\"";
        if (!formShort && valueShort) return "adds a short part (a tooltip), before \"|\"";
        if (formLong && !valueLong) return "loses the long part (the status bar's text), after \"|\"";
        if (!formLong && valueLong) return "adds a long part (a status bar's text), after \"|\"";
    }
    return {};
}

}  // namespace

EntryIndex::EntryIndex(const LanguageFile& file) : file_(&file) {
    for (const LanguageFile::Section& section : file.Sections()) {
        sections_.insert(UpperAsciiCopy(TrimProfileBlanks(section.name)));
        for (const LanguageFile::Entry& entry : section.entries) byValue_.emplace(&entry.value, &entry);
    }
}

const LanguageFile::Entry* EntryIndex::Find(std::string_view section, std::string_view key) const {
    const std::string_view* value = file_->Find(section, key);
    if (!value) return nullptr;
    auto it = byValue_.find(value);
    return it == byValue_.end() ? nullptr : it->second;
}

bool EntryIndex::HasSection(std::string_view section) const {
    return sections_.count(UpperAsciiCopy(TrimProfileBlanks(section))) != 0;
}

MisspeltKeyGuess::MisspeltKeyGuess(const std::vector<std::string>& keys) : keys_(keys) {
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        const KeyParts p = SplitKey(keys[i]);
        auto add = [&](std::uint64_t h) { variants_.emplace_back(h, i); };
        ForEachVariantHash(SeedHash('P', p.component), p.property, PropertyLimit(p.property.size()), add);
        ForEachVariantHash(SeedHash('C', p.property), p.component, ComponentLimit(p.component.size()), add);
    }
    // Grouped by the top bits of the hash (a counting sort): a lookup scans
    // its group alone.
    int bits = 1;
    while ((std::size_t{1} << bits) < variants_.size() && bits < 30) ++bits;
    bucketShift_ = 64 - bits;
    bucketStart_.assign((std::size_t{1} << bits) + 1, 0);
    for (const auto& v : variants_) ++bucketStart_[(v.first >> bucketShift_) + 1];
    for (std::size_t b = 1; b < bucketStart_.size(); ++b) bucketStart_[b] += bucketStart_[b - 1];
    std::vector<std::pair<std::uint64_t, std::uint32_t>> grouped(variants_.size());
    std::vector<std::uint32_t> next(bucketStart_.begin(), bucketStart_.end() - 1);
    for (const auto& v : variants_) grouped[next[v.first >> bucketShift_]++] = v;
    variants_ = std::move(grouped);
}

const std::string* MisspeltKeyGuess::Meant(std::string_view key) const {
    if (variants_.empty()) return nullptr;
    const KeyParts p = SplitKey(key);
    std::vector<std::uint32_t> candidates;
    auto collect = [&](std::uint64_t h) {
        const std::size_t bucket = h >> bucketShift_;
        for (std::size_t j = bucketStart_[bucket]; j < bucketStart_[bucket + 1]; ++j)
            if (variants_[j].first == h) candidates.push_back(variants_[j].second);
    };
    // Up to two letters more than the key a candidate may have: the key's
    // variants go as deep as the longest candidate's.
    ForEachVariantHash(SeedHash('P', p.component), p.property, PropertyLimit(p.property.size() + 2), collect);
    ForEachVariantHash(SeedHash('C', p.property), p.component, ComponentLimit(p.component.size() + 1), collect);
    std::sort(candidates.begin(), candidates.end());  // in the order of `keys`
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    const std::string* best = nullptr;
    std::size_t bestDistance = 0;
    for (std::uint32_t i : candidates) {
        const KeyParts c = SplitKey(keys_[i]);
        if (c.component == p.component && c.property == p.property) return nullptr;  // the key itself: it means no other
        std::size_t d = 0, limit = 0;
        if (c.component == p.component && c.property != p.property && !OnlyNumbersDiffer(c.property, p.property)) {
            limit = PropertyLimit(c.property.size());
            d = NameDistance(p.property, c.property, limit);
        } else if (c.property == p.property && c.component != p.component &&
                   !OnlyNumbersDiffer(c.component, p.component)) {
            limit = ComponentLimit(c.component.size());
            d = NameDistance(p.component, c.component, limit);
        } else {
            continue;
        }
        if (d == 0 || d > limit || (best && d >= bestDistance)) continue;
        best = &keys_[i];
        bestDistance = d;
    }
    return best;
}

std::size_t NameDistance(std::string_view a, std::string_view b, std::size_t limit) {
    if (a.size() > b.size()) std::swap(a, b);
    if (b.size() - a.size() > limit) return limit + 1;
    std::vector<std::size_t> row(a.size() + 1), next(a.size() + 1);
    for (std::size_t i = 0; i <= a.size(); ++i) row[i] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
        next[0] = j;
        std::size_t best = next[0];
        for (std::size_t i = 1; i <= a.size(); ++i) {
            std::size_t cost = UpperAscii(a[i - 1]) == UpperAscii(b[j - 1]) ? 0 : 1;
            next[i] = std::min({row[i] + 1, next[i - 1] + 1, row[i - 1] + cost});
            best = std::min(best, next[i]);
        }
        if (best > limit) return limit + 1;
        std::swap(row, next);
    }
    return std::min(row[a.size()], limit + 1);
}

std::vector<Finding> ReviewFormTexts(const std::string& section, const std::vector<LookedUpText>& texts,
                                     const FormOutline* outline) {
    std::vector<Finding> out;
    std::set<std::tuple<int, std::string, std::string>> said;  // a key looked up in several places speaks once
    auto add = [&](Finding f) {
        if (said.insert({static_cast<int>(f.kind), UpperAsciiCopy(f.key), f.reason}).second) out.push_back(std::move(f));
    };
    for (const LookedUpText& t : texts) {
        // The form's text is no longer the one the entry was translated
        // from: the translation may no longer fit, translated or "#0".
        // Or it is marked to review with the text it was translated from.
        const std::optional<std::string_view> madeFrom =
            t.marks && t.marks->fuzzy && t.marks->previous ? std::optional<std::string_view>(*t.marks->previous)
                                                           : t.source;
        if (t.entry && madeFrom && t.formText && *madeFrom != *t.formText && !t.translatedBefore)
            add({FindingKind::SourceChanged, section, t.key, t.entry->line,
                 "translated from \"" + ShortText(*madeFrom) + "\", the form's text is now \"" +
                     ShortText(*t.formText) + "\""});
        if (!t.translated || !t.entry || !t.formText) continue;
        const int line = t.entry->line;
        const std::string_view value = t.entry->value;
        const std::string& formText = *t.formText;
        if (value == formText) {
            if (t.translatedBefore) continue;  // its own translation, written before
            add({FindingKind::SameAsForm, section, t.key, line, "the entry holds the form's own text"});
            continue;
        }
        if (value.empty()) {
            add({FindingKind::EmptyValue, section, t.key, line,
                 "the empty value erases the form's text \"" + ShortText(formText) +
                     "\"; delete the line, or write #0, to keep it"});
            continue;
        }
        // "Key=Text  ; reviewed": the reader keeps all of it as the text; a
        // comment stands on a line of its own.
        if (const std::size_t semicolon = value.find(';');
            semicolon != std::string_view::npos && semicolon > 0 && IsProfileBlank(value[semicolon - 1]) &&
            formText.find(';') == std::string::npos)
            add({FindingKind::InlineComment, section, t.key, line,
                 "\"" + ShortText(value.substr(semicolon)) +
                     "\" is read as part of the text, which the form then shows; a comment stands on a line of "
                     "its own, above the entry"});
        const std::string quote = QuoteProblem(value, formText);
        if (!quote.empty())
            add({FindingKind::UnbalancedQuote, section, t.key, line,
                 quote + ": \"" + ShortText(formText) + "\" -> \"" + ShortText(value) + "\""});
        const bool hint = EndsWithUpper(t.key, ".HINT");
        for (MarkChange& change : CompareMarks(formText, value)) {
            // A hint shows no accelerator: its "&" is an ampersand.
            if (hint && change.kind == MarkChange::Kind::Accelerator) continue;
            // The blanks a lost quote was to keep: the quote is the finding.
            if (!quote.empty() && change.kind == MarkChange::Kind::Blanks) continue;
            add({KindOf(change.kind), section, t.key, line,
                 change.reason + ": \"" + ShortText(formText) + "\" -> \"" + ShortText(value) + "\""});
        }
        if (hint) {
            const std::string parts = HintPartsProblem(formText, value);
            if (!parts.empty())
                add({FindingKind::HintParts, section, t.key, line,
                     parts + ": \"" + ShortText(formText) + "\" -> \"" + ShortText(value) + "\""});
        }
    }
    if (outline) AddAcceleratorConflicts(section, texts, *outline, out);
    return out;
}

std::vector<Finding> ReviewLanguageFile(const LanguageFile& file, const LookedUpNames& names) {
    std::vector<Finding> out;
    EntryIndex index(file);
    // Sections forms read that the file lacks: what a misspelt section may mean.
    std::vector<std::string> missingSections;
    for (const auto& [folded, spelt] : names.sections)
        if (!index.HasSection(spelt)) missingSections.push_back(spelt);

    std::map<std::string, int> firstSectionLine;
    for (const LanguageFile::Section& section : file.Sections()) {
        std::string folded = UpperAsciiCopy(TrimProfileBlanks(section.name));
        bool beforeAnyHeader = section.line == 0;
        {
            // The lines before the first section line are the section of no
            // name: a later "[]" repeats them.
            auto [first, isNew] = firstSectionLine.try_emplace(folded, section.line);
            if (!isNew) {
                out.push_back({FindingKind::RepeatedSection, section.name, "", section.line,
                               (first->second == 0 ? std::string("repeats the section of the lines before the first "
                                                                 "section line")
                                                   : "repeats the section of line " + std::to_string(first->second)) +
                                   "; the first one is read, never this one (" +
                                   std::to_string(section.entries.size()) +
                                   (section.entries.size() == 1 ? " entry)" : " entries)")});
                continue;
            }
        }
        bool read = names.sections.count(folded) != 0;
        if (!read && !beforeAnyHeader && !missingSections.empty()) {
            if (const std::string* meant = Nearest(section.name, missingSections))
                out.push_back({FindingKind::MisspeltSection, section.name, "", section.line,
                               "no form reads it; probably [" + *meant + "], which a form reads and the file lacks"});
        }
        auto absent = names.absentKeys.find(folded);
        std::optional<MisspeltKeyGuess> guess;  // made when the section has an entry to guess for
        // Key -> its first line, and whether that line has "=".
        std::map<std::string, std::pair<int, bool>> firstKeyLine;
        for (const LanguageFile::Entry& entry : section.entries) {
            if (beforeAnyHeader && !read) {
                out.push_back({FindingKind::OddLine, section.name, std::string(entry.key), entry.line,
                               "stands before the first section line, where no form looks"});
                continue;
            }
            if (!entry.hasValue) {
                // The reader takes the whole line for a key: it answers a
                // lookup of that key (with no text) before any later line.
                firstKeyLine.try_emplace(UpperAsciiCopy(entry.key), entry.line, false);
                out.push_back({FindingKind::OddLine, section.name, "", entry.line,
                               entry.key.front() == '['
                                   ? "\"" + ShortText(entry.key) + "\" is a section line without its closing \"]\": "
                                                                   "the lines after it stay in the section before"
                                   : "\"" + ShortText(entry.key) + "\" is neither a section, an entry nor a comment "
                                                                   "(it has no \"=\")"});
                continue;
            }
            if (entry.key.empty()) {
                out.push_back({FindingKind::OddLine, section.name, "", entry.line,
                               "an entry without a key (the line begins with \"=\")"});
                continue;
            }
            auto [first, isNew] = firstKeyLine.try_emplace(UpperAsciiCopy(entry.key), entry.line, true);
            if (!isNew) {
                const auto [firstLine, withValue] = first->second;
                out.push_back({FindingKind::RepeatedKey, section.name, std::string(entry.key), entry.line,
                               withValue ? "repeats the key of line " + std::to_string(firstLine) +
                                               "; the first one answers, this one never"
                                         : "repeats the key of line " + std::to_string(firstLine) +
                                               ", a line without \"=\" that answers first (with no text): this "
                                               "one never answers"});
                continue;
            }
            if (read && !entry.lookedUp && absent != names.absentKeys.end() && !absent->second.empty()) {
                if (!guess) guess.emplace(absent->second);
                if (const std::string* meant = guess->Meant(entry.key))
                    out.push_back({FindingKind::MisspeltKey, section.name, std::string(entry.key), entry.line,
                                   "no form looks it up; probably " + *meant +
                                       ", which a form looks up and the section lacks"});
            }
        }
    }
    return out;
}

}  // namespace vsk::engine
