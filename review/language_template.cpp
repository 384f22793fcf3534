#include "review/language_template.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "language/ascii_case.h"
#include "language/entry_marks.h"
#include "engine/folder_walk.h"
#include "engine/form_outline.h"
#include "formfile/form_file_to_text.h"
#include "language/language_file.h"
#include "language/language_file_text.h"
#include "engine/lookup.h"
#include "review/name_escaping.h"
#include "engine/run.h"
#include "review/text_marks.h"
#include "review/translation_review.h"
#include "platform/dry_file_system.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace vsk::engine {
namespace {

// A place that looks a key up: the form file (an index into the section's
// files) and the text it holds there.
struct Place {
    std::size_t file;
    std::string text;
};

// One key of the template: every place that looks it up must hold the same text.
struct KeyTexts {
    std::string key;  // as first met
    std::string text;
    bool decoded = true;
    bool wide = false;
    bool differ = false;
    bool separator = true;  // a text "-" no language file gives: a menu item's separator line
    std::vector<Place> places;
};

struct SectionKeys {
    std::string name;  // as first met
    std::vector<KeyTexts> keys;
    std::map<std::string, std::size_t> index;  // folded key -> keys[]
    std::vector<std::string> files;            // the form files read under this section, in walk order
};

// True when the text form's value holds a character code above 127: the
// converter then reads it as a wide string, which a language file line,
// whose bytes become a string of the code page, would not give back.
bool HoldsWideCode(std::string_view v) {
    bool quoted = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\'') {
            quoted = !quoted;
        } else if (!quoted && v[i] == '#') {
            long code = 0;
            std::size_t j = i + 1;
            while (j < v.size() && v[j] >= '0' && v[j] <= '9' && j - i <= 6) code = code * 10 + (v[j++] - '0');
            if (code > 127) return true;
        }
    }
    return false;
}

// Answers "no translation" to every lookup, so that each form is read as it
// is, and keeps the text each key would replace.
class CollectingLookup final : public TextLookup {
public:
    std::vector<SectionKeys> sections;
    std::string formFile;  // the form file being read, as the template names it
    std::vector<std::pair<std::size_t, std::size_t>> dashes;  // the form's keys of the text "-": section, key

    std::string_view LookupTranslation(const std::string& formName, const std::string& key,
                                       std::string_view currentText) override {
        // Sections and keys are matched regardless of letter case, as the
        // language file reader matches them: one entry serves all spellings.
        auto [s, newSection] = sectionIndex_.try_emplace(UpperAsciiCopy(formName), sections.size());
        if (newSection) sections.push_back({formName, {}, {}, {}});
        SectionKeys& section = sections[s->second];
        if (section.files.empty() || section.files.back() != formFile) section.files.push_back(formFile);
        std::optional<std::string> text = DecodeTextValue(currentText);
        std::string shown = text.value_or(std::string(currentText));
        auto [k, newKey] = section.index.try_emplace(UpperAsciiCopy(key), section.keys.size());
        if (newKey) {
            section.keys.push_back({key, shown, text.has_value(), HoldsWideCode(currentText), false, true, {}});
        } else {
            KeyTexts& entry = section.keys[k->second];
            if (!text || !entry.decoded || *text != entry.text) entry.differ = true;
        }
        if (shown == "-") dashes.emplace_back(s->second, k->second);
        section.keys[k->second].places.push_back({section.files.size() - 1, std::move(shown)});
        return kNoTranslation;
    }

private:
    std::map<std::string, std::size_t> sectionIndex_;
};

class SilentObserver final : public RunObserver {
public:
    void ShowLanguageFile(const std::string&) override {}
    void ShowFormFile(const std::string&) override {}
    void ProcessPendingEvents() override {}
    void LanguageFileNotFound() override {}
};

// Where a list in a comment goes on on the next line.
constexpr std::size_t kCommentWidth = 100;

// Why a key cannot be written as the name of an entry that reads back as itself.
bool UsableKey(std::string_view key) {
    if (key.empty() || key.front() == ';' || key.front() == '[' || key.front() == ' ' || key.back() == ' ')
        return false;
    for (char ch : key) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 32 || c == '=') return false;
    }
    return true;
}

bool UsableSection(std::string_view name) {
    if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) return false;
    for (char ch : name)
        if (static_cast<unsigned char>(ch) < 32) return false;
    return true;
}

}  // namespace

std::string WhyNotAnIniValue(std::string_view text) {
    if (text == kNoTranslation) return "its text is \"#0\", which means no translation";
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\r' || c == '\n') return "its text holds a line break";
        // Bytes 128-255 are characters of the language's code page, which a
        // line holds as they are.
        if (c < 32) return "its text holds a character code below 32";
    }
    return {};
}

std::string IniValue(std::string_view text) {
    bool blankAtEnd = !text.empty() && (IsProfileBlank(text.front()) || IsProfileBlank(text.back()));
    bool quotedAlready =
        text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
    if (!blankAtEnd && !quotedAlready) return std::string(text);
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted.append(text);
    quoted += '"';
    return quoted;
}

namespace {

// A form file as the comments name it: below the folder the template is made of.
std::string Relative(const std::string& path, const std::string& startPath) {
    if (!startPath.empty() && path.compare(0, startPath.size(), startPath) == 0) return path.substr(startPath.size());
    return path;
}

// What goes into the template's text, which is UTF-8: the forms' texts,
// names and the old file's entries come in the code page.
class Writer {
public:
    explicit Writer(CodePage codePage) : codePage_(codePage) {}

    // For a comment: a byte the code page leaves undefined becomes "?".
    std::string Comment(std::string_view text) const {
        std::string out;
        for (char ch : text) {
            const unsigned char b = static_cast<unsigned char>(ch);
            const std::optional<std::string> one = CodePageToUtf8Exactly(std::string_view(&ch, 1), codePage_);
            out += b < 32 ? "?" : one ? *one : "?";
        }
        return out;
    }
    // For a line a run reads: exactly, or nothing.
    std::optional<std::string> Exact(std::string_view text) const { return CodePageToUtf8Exactly(text, codePage_); }
    // Why the text cannot be given exactly; empty when it can.
    std::string WhyNotExact(std::string_view text) const {
        for (char ch : text)
            if (ToUnicode(codePage_, static_cast<unsigned char>(ch)) == kNoCharacter) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(ch));
                return std::string("it holds the byte ") + hex + ", which " + CodePageName(codePage_) +
                       " leaves undefined";
            }
        return {};
    }

private:
    CodePage codePage_;
};

// The comment lines that say which places hold which text: each form file and
// text once, with the number of places where it is more than one.
void AppendPlaces(const SectionKeys& section, const KeyTexts& k, const Writer& w, std::string& out) {
    std::vector<std::pair<const Place*, int>> distinct;
    for (const Place& p : k.places) {
        auto same = std::find_if(distinct.begin(), distinct.end(), [&](const auto& d) {
            return d.first->file == p.file && d.first->text == p.text;
        });
        if (same != distinct.end())
            ++same->second;
        else
            distinct.push_back({&p, 1});
    }
    for (const auto& [place, count] : distinct) {
        out += ";   " + EscapeName(section.files[place->file]);
        if (count > 1) out += " (" + std::to_string(count) + " places)";
        out += ": \"" + w.Comment(ShortText(place->text)) + "\"\r\n";
    }
}

// The old file's entries that no key of the template took, and those it
// kept as obsolete already: kept as obsolete, each of their lines behind
// ";~ obsolete: ", so that a later template still has them (and can carry
// them to a key of their text), until the translator deletes them. The
// comments that close a section go with them where the template has no
// section of that name to close (`closedHere`: those it closed).
void AppendObsoleteEntries(const LanguageFile& old, const std::set<const void*>& taken,
                           const std::set<const LanguageFile::Section*>& closedHere, const Writer& w,
                           LanguageTemplate& result) {
    std::string& out = result.text;
    bool begun = false;
    std::string lastSection;
    bool named = false;
    auto text = [&](std::string_view t) { return w.Exact(t).value_or(w.Comment(t)); };
    auto inSection = [&](const std::string& section) {
        if (!begun) {
            out += "\r\n; Obsolete: entries of " + EscapeName(old.Name()) +
                   " that no form looks up any more, kept until you delete them:\r\n";
            begun = true;
        }
        if (!named || section != lastSection) {
            out += ObsoleteLine("[" + text(section) + "]") + "\r\n";
            lastSection = section;
            named = true;
        }
    };
    auto entry = [&](const std::string& section, std::string_view key, std::string_view value, bool hasValue,
                     const EntryMarks* marks) {
        inSection(section);
        if (marks) {
            EntryMarks shown;
            shown.comments = marks->comments;
            shown.fuzzy = marks->fuzzy;
            shown.fuzzyNote = marks->fuzzyNote;
            if (marks->previous) shown.previous = text(*marks->previous);
            shown.kept = marks->kept;
            if (marks->source) shown.source = text(*marks->source);
            for (auto& c : shown.comments) c = text(c);
            const std::string lines = MarkLines(shown, "\n");
            for (std::size_t at = 0, nl; (nl = lines.find('\n', at)) != std::string::npos; at = nl + 1)
                out += ObsoleteLine(std::string_view(lines).substr(at, nl - at)) + "\r\n";
        }
        out += ObsoleteLine(text(key) + (hasValue ? "=" + text(IniValue(value)) : std::string())) + "\r\n";
        ++result.gone;
    };
    // Below the section's obsolete entries (under its section line, even
    // where none is kept); the next entry, also one of the same section,
    // names its section anew, so that the comments read back as closing it.
    auto closing = [&](const std::string& section, const std::vector<std::string>& comments) {
        if (comments.empty()) return;
        inSection(section);
        for (const std::string& c : comments) out += ObsoleteLine(text(c)) + "\r\n";
        named = false;
    };
    // An entry that is still the template's offer holds nothing of the
    // translator's: it goes with its key.
    auto offerOnly = [](std::string_view value, const EntryMarks* marks) {
        return marks && marks->source && marks->comments.empty() &&
               StateOf(marks, value, std::string(*marks->source)) == EntryState::StillToTranslate;
    };
    for (const LanguageFile::Section& section : old.Sections()) {
        for (const LanguageFile::Entry& e : section.entries)
            if (!e.lookedUp && !taken.count(&e) && !offerOnly(e.value, old.Marks(e)))
                entry(section.name, e.key, e.value, e.hasValue, old.Marks(e));
        if (!closedHere.count(&section)) closing(section.name, section.closingComments);
    }
    const std::vector<LanguageFile::ObsoleteEntry>& obsolete = old.ObsoleteEntries();
    const std::vector<LanguageFile::ObsoleteClosing>& closings = old.ObsoleteClosings();
    auto nextClosing = closings.begin();
    for (std::size_t i = 0; i <= obsolete.size(); ++i) {
        for (; nextClosing != closings.end() && nextClosing->after == i; ++nextClosing)
            closing(nextClosing->section, nextClosing->comments);
        if (i == obsolete.size()) break;
        const LanguageFile::ObsoleteEntry& e = obsolete[i];
        if (!taken.count(&e) && !offerOnly(e.value, &e.marks)) entry(e.section, e.key, e.value, e.hasValue, &e.marks);
    }
}

// The translations of the old file by their recorded source, to carry one
// to a key of the same text that the old file does not answer (a list item
// that moved, a component or form renamed), as msgmerge matches by text.
class TextMatches {
public:
    struct Candidate {
        std::string_view value;
        const EntryMarks* marks;
        std::string section, key;                  // where the old file has it
        const LanguageFile::Entry* entry;          // a live entry, or null
        const LanguageFile::ObsoleteEntry* obsolete;  // an obsolete one, or null
        bool gone;  // no form looks its key up any more: the text moved
    };
    struct Match {
        const Candidate* from;  // the first of the chosen translation, gone ones first
        bool moved;             // taken from an entry no form looks up any more, not marked to review
    };

    // After the template's keys were looked up in `old` (so that an entry no
    // form looks up is told).
    explicit TextMatches(const LanguageFile* old) {
        if (!old || !old->RecordsSources()) return;
        for (const LanguageFile::Section& section : old->Sections())
            for (const LanguageFile::Entry& e : section.entries)
                if (e.hasValue)
                    Add(e.value, old->Marks(e), section.name, std::string(e.key), &e, nullptr, !e.lookedUp);
        for (const LanguageFile::ObsoleteEntry& e : old->ObsoleteEntries())
            if (e.hasValue) Add(e.value, &e.marks, e.section, e.key, nullptr, &e, true);
    }

    // The translation used most for `text`, those not to review first; null
    // when the old file translates it nowhere.
    std::optional<Match> For(const std::string& text) const {
        auto it = bySource_.find(text);
        if (it == bySource_.end()) return std::nullopt;
        const std::vector<Candidate>& all = it->second;
        const bool anySure = std::any_of(all.begin(), all.end(), [](const Candidate& c) { return !c.marks->fuzzy; });
        std::map<std::string_view, std::pair<int, std::size_t>> uses;  // value -> uses, first index
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!anySure || !all[i].marks->fuzzy) {
                auto [u, added] = uses.try_emplace(all[i].value, 0, i);
                ++u->second.first;
            }
        const Candidate* best = nullptr;
        int most = 0;
        std::size_t first = 0;
        for (const auto& [value, count] : uses)
            if (count.first > most || (count.first == most && count.second < first))
                best = &all[count.second], most = count.first, first = count.second;
        Match m{best, false};
        // An entry of that translation whose key is gone: the text moved there.
        for (const Candidate& c : all)
            if (c.gone && c.value == best->value && !c.marks->fuzzy) {
                m = {&c, true};
                break;
            }
        return m;
    }

private:
    void Add(std::string_view value, const EntryMarks* marks, const std::string& section, std::string key,
             const LanguageFile::Entry* entry, const LanguageFile::ObsoleteEntry* obsolete, bool gone) {
        if (!marks || !marks->source || value == kNoTranslation) return;
        // Never translated (the template's offer): nothing to carry.
        if (StateOf(marks, value, std::string(*marks->source)) == EntryState::StillToTranslate) return;
        bySource_[*marks->source].push_back({value, marks, section, std::move(key), entry, obsolete, gone});
    }

    std::map<std::string, std::vector<Candidate>, std::less<>> bySource_;
};

}  // namespace

LanguageTemplate MakeLanguageTemplate(const std::string& startFolder, platform::FileSystem* files,
                                      const LanguageFile* old, CodePage codePage, const TemplateOffer& offer,
                                      const TemplateMemory& memory) {
    platform::FileSystem& below = files ? *files : platform::NativeFileSystem();
    // Nothing is written, so nothing is asked about writing.
    platform::DryFileSystem dry(below, platform::DryFileSystem::Probes::Skip);
    CollectingLookup lookup;
    SilentObserver observer;
    FormFileSequence sequence(dry, observer, lookup, "");
    LanguageTemplate result;
    const std::string startPath = platform::StartPath(startFolder);
    // Read as the run reads: through held folder handles, no link followed at
    // any depth. Not exclusively: nothing is changed, so a run may go on.
    const auto held = below.HoldTree(startPath, false);
    TranslateFolder(dry, startPath, [&](const std::string& formPath) {
        ++result.forms;
        lookup.formFile = Relative(formPath, startPath);
        try {
            lookup.dashes.clear();
            sequence.TranslateForm(formPath);
            dry.TakeReplacement(formPath);
            // A "-" a speed button shows is a text to translate; one of a
            // menu item, a separator line.
            if (!lookup.dashes.empty()) {
                std::unique_ptr<platform::ReadStream> in = dry.OpenForReading(formPath);
                std::string bytes;
                char buffer[65536];
                for (std::size_t n; (n = in->Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
                in->Close();
                const FormOutline outline = ReadFormOutline(formfile::FormFileToText(bytes));
                for (auto [s, k] : lookup.dashes) {
                    KeyTexts& key = lookup.sections[s].keys[k];
                    if (!IsMenuItemCaption(outline, key.key)) key.separator = false;
                }
            }
        } catch (const EFolderChanged&) {
            // A tree that moves under the walk gives no template of itself.
            throw;
        } catch (const Exception& e) {
            result.failures.emplace_back(formPath, ReportText(e.Message()));
        }
    });
    sequence.DeleteTempFiles();
    std::optional<EntryIndex> oldIndex;
    if (old) oldIndex.emplace(*old);
    const Writer w(codePage);
    // Every key the template has, looked up in the old file first, so that
    // its entries no form looks up any more are told before any is carried
    // by its text.
    auto oldEntryOf = [&](const SectionKeys& section, const KeyTexts& k) -> const LanguageFile::Entry* {
        if (!oldIndex || !oldIndex->HasSection(section.name) || !w.Exact(k.key) || !UsableKey(k.key)) return nullptr;
        return old->FindEntry(section.name, k.key);
    };
    for (const SectionKeys& section : lookup.sections)
        for (const KeyTexts& k : section.keys) oldEntryOf(section, k);
    const TextMatches matches(old);
    std::set<const void*> taken;  // old entries no form looks up, carried to a key of their text

    std::string& out = result.text;
    // Its own lines, as IsTemplateNote knows them (entry_marks.h).
    out += std::string(kTemplateExplanation[0]) + "\r\n";
    out += std::string(kTemplateFolderStart) + EscapeName(startFolder) + std::string(kTemplateFolderEnd) + "\r\n";
    for (std::size_t i = 1; i < kTemplateExplanation.size(); ++i) out += std::string(kTemplateExplanation[i]) + "\r\n";
    out += CodePageRecord(codePage) + "\r\n";
    if (old) {
        out += std::string(kTemplateOldFileStart) + EscapeName(old->Name()) + std::string(kTemplateOldFileEnd) + "\r\n";
        out += std::string(kTemplateOldFileNote) + "\r\n";
    }
    for (const auto& [path, message] : result.failures)
        out += "; " + EscapeName(path) + std::string(kTemplateRunStops) + EscapeName(message) + "\r\n";
    // The lines above are the template's own (IsTemplateNote knows them, so
    // that the next template writes them afresh); the translator's header
    // follows them, as the old file had it.
    if (old)
        for (const std::string& c : old->HeaderComments()) out += w.Comment(c) + "\r\n";
    // The old file's sections by name, the first of each (the one lookups
    // use): the comments that close one close its section here.
    std::map<std::string, const LanguageFile::Section*> oldSections;
    if (old)
        for (const LanguageFile::Section& s : old->Sections()) oldSections.try_emplace(UpperAsciiCopy(s.name), &s);
    std::set<const LanguageFile::Section*> closedHere;
    auto closeSection = [&](const SectionKeys& section) {
        auto s = oldSections.find(UpperAsciiCopy(section.name));
        if (s == oldSections.end()) return;
        for (const std::string& c : s->second->closingComments) out += w.Comment(c) + "\r\n";
        closedHere.insert(s->second);
    };
    for (const SectionKeys& section : lookup.sections) {
        out += "\r\n";
        std::optional<std::string> sectionLine = w.Exact(section.name);
        if (!UsableSection(section.name) || !sectionLine) {
            out += "; [" + w.Comment(section.name) + "] left out: its name cannot stand on a section line\r\n";
            result.leftOut += static_cast<int>(section.keys.size());
            continue;
        }
        out += "[" + *sectionLine + "]\r\n";
        // The form files that share the section, a few to a comment line.
        std::string line = "; from " + EscapeName(section.files.front());
        for (std::size_t i = 1; i < section.files.size(); ++i) {
            std::string file = EscapeName(section.files[i]);
            if (line.size() + 2 + file.size() > kCommentWidth) {
                out += line + ",\r\n";
                line = ";   " + file;
            } else {
                line += ", " + file;
            }
        }
        out += line + "\r\n";
        const bool oldHasSection = oldIndex && oldIndex->HasSection(section.name);
        if (old && !oldHasSection) out += "; new: the old file has no section of this name\r\n";
        // The section's texts now: an old source among them moved to another key.
        std::set<std::string> textsNow;
        for (const KeyTexts& k : section.keys) textsNow.insert(k.text);
        for (const KeyTexts& k : section.keys) {
            const std::optional<std::string> keyText = w.Exact(k.key);
            std::string why;
            if (!UsableKey(k.key) || !keyText)
                why = "its name cannot stand on an entry line";
            else if (k.differ)
                why = "the places that look it up hold different texts";
            else if (!k.decoded)
                why = "its value is not a plain string";
            else if (k.wide)
                why = "the form holds it as a wide string (a character code above 127)";
            else if (why = WhyNotAnIniValue(k.text); why.empty())
                why = w.WhyNotExact(k.text);
            const bool separator = k.text == "-" && k.separator && k.key.size() > 8 &&
                                   UpperAsciiCopy(std::string_view(k.key).substr(k.key.size() - 8)) == ".CAPTION";
            {
                std::vector<std::string> names;
                for (const Place& p : k.places)
                    if (names.empty() || names.back() != section.files[p.file]) names.push_back(section.files[p.file]);
                result.entries.push_back({section.name, k.key, k.text, std::move(names), why.empty() && !separator});
            }
            const LanguageFile::Entry* oldEntry = oldEntryOf(section, k);
            const EntryMarks* oldMarks = oldEntry ? old->Marks(*oldEntry) : nullptr;
            const std::string_view* carried = oldEntry && oldEntry->hasValue ? &oldEntry->value : nullptr;
            const std::optional<std::string_view> oldSource =
                oldEntry ? old->RecordedSource(*oldEntry) : std::optional<std::string_view>();
            // An old entry that is still the text it was made from was
            // never translated: the form's text now takes its place.
            if (carried && oldSource && *carried == *oldSource && !(oldMarks && oldMarks->kept)) {
                carried = nullptr;
                ++result.untranslated;
            }
            // The form's text changed. Where the old text is now another
            // key's (an item inserted before it), the translation went with
            // its text, and this key is new; else the text was reworded,
            // and the translation is carried to review.
            bool changed = false, textMoved = false;
            if (carried && oldSource && why.empty() && *oldSource != k.text) {
                if (textsNow.count(std::string(*oldSource)))
                    carried = nullptr, textMoved = true;
                else
                    changed = true;
            }
            std::optional<std::string> carriedText = carried ? w.Exact(*carried) : std::nullopt;
            if (carried && !carriedText) {
                out += "; " + *keyText + ": the old file's entry left out: its value " + w.WhyNotExact(*carried).substr(3) +
                       "\r\n";
                carried = nullptr;
                changed = false;
            }
            if (!why.empty()) {
                out += "; " + w.Comment(k.key) + " left out: " + why + "; looked up in\r\n";
                AppendPlaces(section, k, w, out);
            } else if (separator && !carried) {
                // A menu separator: nothing to translate.
                ++result.separators;
                continue;
            }
            // Marks as the file gives them, texts in UTF-8: exactly, or not at all.
            auto exactMarks = [&](const EntryMarks& m) {
                EntryMarks u;
                for (const std::string& c : m.comments) u.comments.push_back(w.Comment(c));
                u.fuzzy = m.fuzzy;
                u.fuzzyNote = w.Comment(m.fuzzyNote);
                u.kept = m.kept;
                if (m.previous) u.previous = w.Exact(*m.previous);
                if (m.source && WhyNotAnIniValue(*m.source).empty()) u.source = w.Exact(*m.source);
                return u;
            };
            const std::optional<std::string> sourceNow =
                WhyNotAnIniValue(k.text).empty() ? w.Exact(k.text) : std::nullopt;
            // The translation of the same text elsewhere in the old file,
            // where this key has none of its own (or one made for another text).
            std::optional<TextMatches::Match> match;
            if (why.empty() && (!carried || changed)) match = matches.For(k.text);
            if (match) {
                std::optional<std::string> value = w.Exact(match->from->value);
                if (!value) match.reset();
            }
            if (match && why.empty()) {
                const TextMatches::Candidate& from = *match->from;
                if (oldHasSection && (!oldEntry || !oldEntry->hasValue)) ++result.newKeys;
                EntryMarks m;
                if (match->moved) {
                    // The text moved here: the translator's comments move with it.
                    m = exactMarks(*from.marks);
                    m.previous.reset();
                    m.fuzzy = false;
                    m.fuzzyNote.clear();
                    taken.insert(from.entry ? static_cast<const void*>(from.entry) : from.obsolete);
                    out += "; carried by its text from [" + w.Comment(from.section) + "] " + w.Comment(from.key) +
                           "\r\n";
                } else {
                    // The translator's comments go with their translation, as
                    // msgmerge gives a fuzzy match the comments of the entry it
                    // took; a translation to review there keeps the text it was
                    // made from, and the translator's note on why.
                    const EntryMarks fromMarks = exactMarks(*from.marks);
                    m.comments = fromMarks.comments;
                    if (fromMarks.previous && fromMarks.previous != sourceNow) m.previous = fromMarks.previous;
                    m.fuzzy = true;
                    const std::string where = "[" + w.Comment(from.section) + "] " + w.Comment(from.key);
                    if (fromMarks.fuzzy && !IsTemplateFuzzyNote(fromMarks.fuzzyNote)) {
                        m.fuzzyNote = fromMarks.fuzzyNote;
                        out += "; " + std::string(kCarriedByTextNote) + where + "\r\n";
                    } else {
                        m.fuzzyNote = std::string(kCarriedByTextNote) + where + ": check it, then delete this line" +
                                      (m.previous ? " and the next" : "");
                    }
                }
                m.kept = from.marks->kept && from.value == k.text;
                m.source = sourceNow;
                out += MarkLines(m);
                out += *keyText + "=" + IniValue(*w.Exact(from.value)) + "\r\n";
                ++result.keys;
                ++result.carriedByText;
                continue;
            }
            if (carried) {
                // Byte for byte what the old file answers, so that a run does what the old file did.
                if (!why.empty()) out += "; (the old file's entry, carried over)\r\n";
                EntryMarks m = oldMarks ? exactMarks(*oldMarks) : EntryMarks{};
                if (changed) {
                    // Carried to review: what it was translated from is kept,
                    // as gettext's previous msgid, and the run keeps the
                    // form's text until the translator has looked.
                    if (!oldMarks->previous) m.previous = w.Exact(*oldSource);
                    if (m.previous && *m.previous == sourceNow) {
                        // Back to the text it was translated from.
                        m.previous.reset();
                        m.fuzzy = false;
                        m.fuzzyNote.clear();
                    } else {
                        // A note of the translator's on why it is to review stays.
                        if (!m.fuzzy || IsTemplateFuzzyNote(m.fuzzyNote)) m.fuzzyNote = kSourceChangedNote;
                        m.fuzzy = true;
                        ++result.sourceChanged;
                    }
                    m.kept = false;
                    m.source = sourceNow;
                } else if (!oldSource && why.empty()) {
                    // A file without recorded sources: the form's text now is
                    // recorded, what it was translated from being unknown.
                    m.source = sourceNow;
                }
                out += MarkLines(m);
                out += *keyText + "=" + IniValue(*carriedText) + "\r\n";
                ++result.keys;
                ++result.carried;
                continue;
            }
            if (!why.empty()) {
                ++result.leftOut;
                continue;
            }
            EntryMarks m;
            // The translator's notes stay, unless they went with the
            // translation to the key its text moved to.
            std::optional<TextMatches::Match> there;
            if (textMoved) there = matches.For(std::string(*oldSource));
            if (oldMarks && !(there && there->from->entry == oldEntry)) m.comments = exactMarks(*oldMarks).comments;
            if (oldHasSection && (!oldEntry || !oldEntry->hasValue)) {
                out += "; new\r\n";
                ++result.newKeys;
            }
            // The memory's translations of this text and of like ones, as
            // comments: a suggestion changes no form until it is taken.
            if (memory) {
                bool suggested = false;
                for (const MemorySuggestion& ms : memory(k.text)) {
                    std::optional<std::string> value = w.Exact(ms.translation);
                    if (!value || !WhyNotAnIniValue(ms.translation).empty()) continue;
                    out += "; suggestion of the memory " + EscapeName(ms.origin) + ", " + std::to_string(ms.score) + "%";
                    if (ms.score < 100) out += " (its text: \"" + w.Comment(ShortText(ms.source)) + "\")";
                    out += ":\r\n;   " + *keyText + "=" + IniValue(*value) + "\r\n";
                    suggested = true;
                }
                result.fromMemory += suggested;
            }
            m.source = sourceNow;
            out += MarkLines(m);
            // An offer the code page cannot give exactly falls back on the text itself.
            std::optional<std::string> offered = offer ? w.Exact(offer(k.text)) : std::nullopt;
            out += *keyText + "=" + IniValue(offered ? *offered : *w.Exact(k.text)) + "\r\n";
            ++result.keys;
        }
        closeSection(section);
    }
    if (old) AppendObsoleteEntries(*old, taken, closedHere, w, result);
    return result;
}

}  // namespace vsk::engine
