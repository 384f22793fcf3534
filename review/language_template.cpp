#include "review/language_template.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "language/ascii_case.h"
#include "engine/folder_walk.h"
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
            section.keys.push_back({key, shown, text.has_value(), HoldsWideCode(currentText), false, {}});
        } else {
            KeyTexts& entry = section.keys[k->second];
            if (!text || !entry.decoded || *text != entry.text) entry.differ = true;
        }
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

std::optional<std::string> DecodeTextValue(std::string_view v) {
    std::string out;
    std::size_t i = 0;
    if (v.empty()) return std::nullopt;
    while (i < v.size()) {
        if (v[i] == '\'') {
            ++i;
            for (;;) {
                if (i >= v.size()) return std::nullopt;  // an open run
                if (v[i] == '\'') {
                    if (i + 1 < v.size() && v[i + 1] == '\'') {
                        out += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += v[i++];
            }
        } else if (v[i] == '#') {
            ++i;
            std::size_t start = i;
            long code = 0;
            while (i < v.size() && v[i] >= '0' && v[i] <= '9' && i - start < 6) code = code * 10 + (v[i++] - '0');
            if (i == start || code > 255) return std::nullopt;
            out += static_cast<char>(code);
        } else {
            return std::nullopt;
        }
    }
    return out;
}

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

// The old file's entries that no key of the template took: kept for
// reference, commented out, each as its line would read again.
void AppendGoneEntries(const LanguageFile& old, const Writer& w, LanguageTemplate& result) {
    std::string& out = result.text;
    bool begun = false;
    for (const LanguageFile::Section& section : old.Sections()) {
        bool named = false;
        for (const LanguageFile::Entry& e : section.entries) {
            if (e.lookedUp) continue;
            if (!begun) {
                out += "\r\n; Entries of " + EscapeName(old.Name()) +
                       " that no form looks up any more, kept for reference:\r\n";
                begun = true;
            }
            if (!named) {
                out += "; [" + w.Comment(section.name) + "]\r\n";
                named = true;
            }
            out += "; ";
            out += w.Comment(e.key);
            if (e.hasValue) {
                out += '=';
                out += w.Comment(IniValue(e.value));
            }
            out += "\r\n";
            ++result.gone;
        }
    }
}

// The translations of the old file by their recorded source: the first
// entry of each source text whose value is not that text.
class Suggestions {
public:
    explicit Suggestions(const LanguageFile* old) {
        if (!old || !old->RecordsSources()) return;
        for (const LanguageFile::Section& section : old->Sections())
            for (const LanguageFile::Entry& e : section.entries) {
                const std::optional<std::string_view> source = old->RecordedSource(e);
                if (!source || !e.hasValue || e.value == *source || e.value == kNoTranslation) continue;
                bySource_.try_emplace(std::string(*source), Suggestion{&section, &e});
            }
    }
    struct Suggestion {
        const LanguageFile::Section* section;
        const LanguageFile::Entry* entry;
    };
    const Suggestion* For(const std::string& text) const {
        auto it = bySource_.find(text);
        return it == bySource_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Suggestion, std::less<>> bySource_;
};

}  // namespace

LanguageTemplate MakeLanguageTemplate(const std::string& startFolder, platform::FileSystem* files,
                                      const LanguageFile* old, CodePage codePage, const TemplateOffer& offer) {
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
            sequence.TranslateForm(formPath);
            dry.TakeReplacement(formPath);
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
    const Suggestions suggestions(old);

    std::string& out = result.text;
    out += "; Language file template: every text that a translation run looks up in the form files\r\n";
    out += "; below " + EscapeName(startFolder) + ", with the text the form holds now. Translate the values;\r\n";
    out += "; a key left out, or given the value #0, keeps the form's own text.\r\n";
    out += "; \";~ source:\" above an entry records the form's text it is made from: leave it as it is.\r\n";
    if (old) {
        out += "; The translations of " + EscapeName(old->Name()) + " are carried over; keys it lacks are marked\r\n";
        out += "; \"new\", and its entries that no form looks up any more are kept at the end, commented out.\r\n";
    }
    for (const auto& [path, message] : result.failures)
        out += "; " + EscapeName(path) + ": the run stops on this form file: " + EscapeName(message) + "\r\n";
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
            const LanguageFile::Entry* oldEntry =
                oldHasSection && keyText && UsableKey(k.key) ? old->FindEntry(section.name, k.key) : nullptr;
            const std::string_view* carried = oldEntry && oldEntry->hasValue ? &oldEntry->value : nullptr;
            const std::optional<std::string_view> oldSource =
                oldEntry ? old->RecordedSource(*oldEntry) : std::optional<std::string_view>();
            // An old entry that is still the text it was made from was
            // never translated: the form's text now takes its place.
            bool neverTranslated = false;
            if (carried && oldSource && *carried == *oldSource) {
                carried = nullptr;
                neverTranslated = true;
                ++result.untranslated;
            }
            std::optional<std::string> carriedText = carried ? w.Exact(*carried) : std::nullopt;
            if (carried && !carriedText) {
                out += "; " + *keyText + ": the old file's entry left out: its value " + w.WhyNotExact(*carried).substr(3) +
                       "\r\n";
                carried = nullptr;
            }
            if (!why.empty()) {
                out += "; " + w.Comment(k.key) + " left out: " + why + "; looked up in\r\n";
                AppendPlaces(section, k, w, out);
            } else if (k.text == "-" && k.key.size() > 8 &&
                       UpperAsciiCopy(std::string_view(k.key).substr(k.key.size() - 8)) == ".CAPTION" && !carried) {
                // A menu separator: nothing to translate.
                ++result.separators;
                continue;
            }
            // The source written above the entry, exactly or not at all.
            auto sourceLine = [&](std::string_view source) {
                if (WhyNotAnIniValue(source).empty())
                    if (std::optional<std::string> text = w.Exact(source))
                        out += ";~ " + std::string(kSourceComment) + " " + IniValue(*text) + "\r\n";
            };
            if (carried) {
                // Byte for byte what the old file answers, so that a run does what the old file did.
                if (!why.empty()) out += "; (the old file's entry, carried over)\r\n";
                if (oldSource && why.empty() && *oldSource != k.text) {
                    // Carried, but marked: its old source stays recorded, so
                    // that a check finds it until the translator has looked.
                    out += "; changed: the form's text was \"" + w.Comment(ShortText(*oldSource)) + "\", is now \"" +
                           w.Comment(ShortText(k.text)) + "\";\r\n";
                    out += "; check the translation, then give the source line the new text\r\n";
                    ++result.sourceChanged;
                }
                // A file without recorded sources: the form's text now is
                // recorded, what it was translated from being unknown.
                if (oldSource)
                    sourceLine(*oldSource);
                else if (why.empty())
                    sourceLine(k.text);
                out += *keyText + "=" + IniValue(*carriedText) + "\r\n";
                ++result.keys;
                ++result.carried;
                continue;
            }
            if (!why.empty()) {
                ++result.leftOut;
                continue;
            }
            if (oldHasSection && (!oldEntry || !oldEntry->hasValue)) {
                out += "; new\r\n";
                ++result.newKeys;
            }
            // The translation of the same text elsewhere in the old file, as
            // a comment: a suggestion changes no form until it is taken.
            if (!oldEntry || !oldEntry->hasValue || neverTranslated)
                if (const Suggestions::Suggestion* s = suggestions.For(k.text))
                    if (std::optional<std::string> value = w.Exact(s->entry->value)) {
                        out += "; suggestion, the translation of the same text at [" + w.Comment(s->section->name) +
                               "] " + w.Comment(s->entry->key) + ":\r\n";
                        out += ";   " + *keyText + "=" + IniValue(*value) + "\r\n";
                        ++result.suggested;
                    }
            sourceLine(k.text);
            // An offer the code page cannot give exactly falls back on the text itself.
            std::optional<std::string> offered = offer ? w.Exact(offer(k.text)) : std::nullopt;
            out += *keyText + "=" + IniValue(offered ? *offered : *w.Exact(k.text)) + "\r\n";
            ++result.keys;
        }
    }
    if (old) AppendGoneEntries(*old, w, result);
    return result;
}

}  // namespace vsk::engine
