/*
 * Builds a language file to translate from by putting each form through the steps of a translation
 * run, on a file system that keeps writes off the disk. The lookup handed to the run gives no
 * translations but records the section, key and current text of each request. The output is put
 * together after the whole walk, because a later form can still show that one key stands for
 * different texts. What cannot be written as an entry that reads back the same becomes a comment
 * with the reason.
 */
#include "engine/language_template.h"

#include <map>

#include "engine/ascii_case.h"
#include "engine/folder_walk.h"
#include "engine/lookup.h"
#include "engine/run.h"
#include "platform/dry_file_system.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace vsk::engine {
namespace {

// One key of the template: every place that looks it up must hold the same text.
struct KeyTexts {
    std::string key;  // as first met
    // Decoded, or the form's raw value when decoded is false.
    std::string text;
    bool decoded = true;
    bool differ = false;
};

// The vector keeps the keys in the order they were met, which is also the order of the output; the
// map finds them by folded name.
struct SectionKeys {
    std::string name;  // as first met
    std::vector<KeyTexts> keys;
    std::map<std::string, std::size_t> index;  // folded key -> keys[]
};

// Answers "no translation" to every lookup, so that each form is read as it
// is, and keeps the text each key would replace.
class CollectingLookup final : public TextLookup {
public:
    std::vector<SectionKeys> sections;

    std::string_view LookupTranslation(const std::string& formName, const std::string& key,
                                       std::string_view currentText) override {
        // Sections and keys are matched regardless of letter case, as the
        // language file reader matches them: one entry serves all spellings.
        auto [s, newSection] = sectionIndex_.try_emplace(UpperAsciiCopy(formName), sections.size());
        if (newSection) sections.push_back({formName, {}, {}});
        SectionKeys& section = sections[s->second];
        std::optional<std::string> text = DecodeTextValue(currentText);
        auto [k, newKey] = section.index.try_emplace(UpperAsciiCopy(key), section.keys.size());
        if (newKey) {
            section.keys.push_back({key, text.value_or(std::string(currentText)), text.has_value(), false});
        } else {
            KeyTexts& entry = section.keys[k->second];
            // A value that cannot be decoded cannot be compared, so meeting one again counts as
            // different.
            if (!text || !entry.decoded || *text != entry.text) entry.differ = true;
        }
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

// A name on a comment line: nothing in it may end the line.
std::string Printable(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32) c = '?';
    return out;
}

// Why a key cannot be written as the name of an entry that reads back as itself.
bool UsableKey(std::string_view key) {
    // A line starting with ; or [ would be a comment or a section header. An = inside the key
    // would split the line too early: A=B with the text v would be written A=B=v and read as key
    // A.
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

// Reads runs and codes in turn: 'It'#39's' gives It, character 39 and s, together It's. Two
// apostrophes alone give an empty string, while empty input is no value.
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
                    // In 'It''s' the doubled apostrophe adds one and the run goes on; a single one
                    // closes it.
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
            // At most six digits are read, which keeps code far from overflow. A seventh, as in
            // #0000039, is left to the outer loop, which returns nothing for it.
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
        // Tested before the general check, since 13 and 10 are also below 32 and would get the
        // vaguer reason.
        if (c == '\r' || c == '\n') return "its text holds a line break";
        if (c < 32) return "its text holds a character code below 32";
        if (c > 127) return "its text holds a character code above 127";
    }
    return {};
}

std::string IniValue(std::string_view text) {
    bool blankAtEnd = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    // A text 'Yes' that has its own quotes is written "'Yes'", so that the reader takes off the
    // outer pair. A single quote character is no pair, hence the minimum length of 2.
    bool quotedAlready =
        text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
    if (blankAtEnd || quotedAlready) return "\"" + std::string(text) + "\"";
    return std::string(text);
}

LanguageTemplate MakeLanguageTemplate(const std::string& startFolder, platform::FileSystem* files) {
    platform::FileSystem& below = files ? *files : platform::NativeFileSystem();
    // Nothing is written, so nothing is asked about writing.
    platform::DryFileSystem dry(below, platform::DryFileSystem::Probes::Skip);
    CollectingLookup lookup;
    SilentObserver observer;
    FormFileSequence sequence(dry, observer, lookup, "");
    LanguageTemplate result;
    TranslateFolder(dry, StartPath(startFolder), [&](const std::string& formPath) {
        // Counted before the attempt, so forms that fail are included.
        ++result.forms;
        try {
            sequence.TranslateForm(formPath);
            dry.TakeReplacement(formPath);
        } catch (const Exception& e) {
            // The walk goes on after a failing form, and texts looked up before the failure stay
            // in the template.
            result.failures.emplace_back(formPath, ReportText(e.Message()));
        }
    });
    sequence.DeleteTempFiles();

    std::string& out = result.text;
    out += "; Language file template: every text that a translation run looks up in the form files\r\n";
    out += "; below " + Printable(startFolder) + ", with the text the form holds now. Translate the values;\r\n";
    out += "; a key left out, or given the value #0, keeps the form's own text.\r\n";
    for (const auto& [path, message] : result.failures)
        out += "; " + Printable(path) + ": the run stops on this form file: " + Printable(message) + "\r\n";
    for (const SectionKeys& section : lookup.sections) {
        out += "\r\n";
        if (!UsableSection(section.name)) {
            out += "; [" + Printable(section.name) + "] left out: its name cannot stand on a section line\r\n";
            result.leftOut += static_cast<int>(section.keys.size());
            continue;
        }
        out += "[" + section.name + "]\r\n";
        for (const KeyTexts& k : section.keys) {
            // The first reason that applies is given. The text is tested last, when it is known to
            // be decoded and the same wherever the key was met.
            std::string why;
            if (!UsableKey(k.key))
                why = "its name cannot stand on an entry line";
            else if (k.differ)
                why = "the places that look it up hold different texts";
            else if (!k.decoded)
                why = "its value is not a plain string";
            else
                why = WhyNotAnIniValue(k.text);
            if (!why.empty()) {
                out += "; " + Printable(k.key) + " left out: " + why + "\r\n";
                ++result.leftOut;
                continue;
            }
            out += k.key + "=" + IniValue(k.text) + "\r\n";
            ++result.keys;
        }
    }
    return result;
}

}  // namespace vsk::engine
