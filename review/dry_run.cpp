#include "review/dry_run.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_set>

#include "language/ascii_case.h"
#include "language/code_page_utf8.h"
#include "engine/folder_walk.h"
#include "engine/form_outline.h"
#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "language/language_file.h"
#include "review/language_template.h"
#include "engine/earlier_translations.h"
#include "engine/lookup.h"
#include "engine/run.h"
#include "review/source_words.h"
#include "review/text_marks.h"
#include "review/translation_review.h"
#include "platform/dry_file_system.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/files.h"

namespace vsk::engine {
namespace {

// Why no language file can give a text; empty when one can.
std::string WhyNoLineGives(const std::optional<std::string>& text) {
    if (!text) return "the form holds no plain text there (a wide string or another kind of value)";
    if (*text == "-") return "a menu separator, which has no text to translate";
    const std::string why = WhyNotAnIniValue(*text);
    return why.empty() ? why : "a line cannot hold the text: " + why;
}

// A place that looks a key up: its form (an index into the report's forms)
// and the text the form holds there.
struct Place {
    std::size_t form;
    std::string text;
    bool translated;
    int line;  // of the entry that answers; 0 when none
};

// Every place that looks a key up, per section and key (upper-cased; kept
// apart, so no name can pass for another), in walk order.
using PlacesByKey = std::map<std::pair<std::string, std::string>, std::vector<Place>>;

// The state of a key as one place looks it up, for the counts.
struct KeyState {
    std::string key;  // upper-cased
    EntryState state;
    ReviewReason why;
    std::size_t words;
    bool counted;  // false for a text no language file can give
};

// Answers from the language file and notes every text in the report of the
// form being translated, and what the form held and the file answered.
class ReportingLookup final : public TextLookup {
public:
    ReportingLookup(const LanguageFile& file, bool useChanged)
        : file_(file), lookup_(file, useChanged), useChanged_(useChanged), index_(file) {}
    // As the run asks them: its held-back translations are the run's.
    void SetEarlierTranslations(EarlierTranslations* earlier) { lookup_.SetEarlierTranslations(earlier); }
    FormReport* form = nullptr;
    std::size_t formIndex = 0;
    std::vector<LookedUpText> texts;  // of the form being translated
    PlacesByKey places;
    std::vector<std::vector<KeyState>> states;  // per form, per text
    // Per form's text, the translations that the run writes for it: section,
    // key, value, line; each key once.
    std::map<std::string, std::vector<std::tuple<std::string, std::string, std::string, int>>> translations;

    std::string_view LookupTranslation(const std::string& formName, const std::string& key,
                                       std::string_view currentText) override {
        std::string_view answer = lookup_.LookupTranslation(formName, key, currentText);
        if (answer.find('\0') != std::string_view::npos) {
            // The run refuses such a file before any form; here it stands as
            // "?", as the other problems do, so that the forms are checked
            // and not stopped by what the language file alone is refused for.
            std::string& held = heldAnswers_.emplace_back(answer);
            std::replace(held.begin(), held.end(), '\0', '?');
            answer = held;
        }
        if (form) {
            LookedUpText& text = texts.emplace_back();
            text.key = key;
            text.formText = DecodeTextValue(currentText);
            text.entry = index_.Find(formName, key);
            if (text.entry) text.source = file_.RecordedSource(*text.entry);
            if (text.entry) text.marks = file_.Marks(*text.entry);
            text.translated = answer != kNoTranslation;
            places[{UpperAsciiCopy(TrimProfileBlanks(formName)), UpperAsciiCopy(TrimProfileBlanks(key))}].push_back(
                {formIndex, text.formText.value_or(std::string(currentText)), text.translated,
                 text.entry ? text.entry->line : 0});
            const std::vector<HeldBackTranslation> held = lookup_.TakeHeldBack();
            const std::string cannotGive = WhyNoLineGives(text.formText);
            NoteState(key, text, currentText, cannotGive);
            if (!held.empty())
                form->heldBack.push_back({key, held.front().line, held.front().why == ReviewReason::CarriedByText});
            else if (!text.translated)
                form->untranslated.push_back({key, file_.Find(formName, key) != nullptr, cannotGive});
            else if (text.entry && text.formText && text.entry->value == *text.formText)
                form->sameAsForm.push_back(key);
            else {
                if (text.entry && text.formText) NoteTranslation(formName, key, *text.formText, *text.entry);
                form->translated.push_back(key);
            }
        }
        return answer;
    }

private:
    // A translation the run writes for the form's text, each key once.
    void NoteTranslation(const std::string& section, const std::string& key, const std::string& formText,
                         const LanguageFile::Entry& entry) {
        // A text met in many places is asked once per place: which places it
        // has is kept apart, so that noting one does not read them all.
        std::string place = formText;
        place += '\0';
        place += UpperAsciiCopy(section);
        place += '\0';
        place += UpperAsciiCopy(key);
        if (notedPlaces_.insert(std::move(place)).second)
            translations[formText].emplace_back(section, key, std::string(entry.value), entry.line);
    }

    void NoteState(const std::string& key, LookedUpText& text, std::string_view currentText,
                   const std::string& cannotGive) {
        KeyState k{UpperAsciiCopy(TrimProfileBlanks(key)), EntryState::StillToTranslate, ReviewReason::None,
                   SourceWords(text.formText ? std::string_view(*text.formText) : currentText, file_.TextCodePage()),
                   true};
        if (!text.entry) {
            k.counted = cannotGive.empty();
        } else if (text.entry->value == kNoTranslation) {
            k.state = EntryState::Kept;  // the form's own text, asked for
        } else {
            k.state = StateOf(text.marks, text.entry->value, text.formText, &k.why);
            // Given all the same, and not because changed ones were asked
            // for: the form was translated before (lookup.h), and the entry
            // is counted as the run uses it.
            text.translatedBefore = k.state == EntryState::ToReview && text.translated && !useChanged_;
            if (text.translatedBefore) {
                k.state = EntryState::Translated;
                k.why = ReviewReason::None;
            }
        }
        if (states.size() <= formIndex) states.resize(formIndex + 1);
        states[formIndex].push_back(std::move(k));
    }

    const LanguageFile& file_;
    LanguageFileLookup lookup_;
    const bool useChanged_;
    EntryIndex index_;
    std::deque<std::string> heldAnswers_;  // the answers given with "?" for NUL, kept while the form is made
    std::unordered_set<std::string> notedPlaces_;  // form's text, section and key (upper-cased) of `translations`
};

class SilentObserver final : public RunObserver {
public:
    void ShowLanguageFile(const std::string&) override {}
    void ShowFormFile(const std::string&) override {}
    void ProcessPendingEvents() override {}
    void LanguageFileNotFound() override {}
};

// The words of an entry's recorded source; none when it records none.
std::size_t RecordedWords(const EntryMarks* marks, CodePage codePage) {
    return marks && marks->source ? SourceWords(*marks->source, codePage) : 0;
}

// The entries no form looks up, also counted as obsolete: with the first
// form that reads their section, and in the total, with those kept as
// obsolete.
void CollectUnused(const LanguageFile& language, const std::set<std::string>& formSections,
                   TranslationReport& report) {
    std::map<std::string, FormReport*> firstReader;
    for (FormReport& f : report.forms)
        if (!f.section.empty()) firstReader.try_emplace(UpperAsciiCopy(f.section), &f);
    const CodePage codePage = language.TextCodePage();
    for (const LanguageFile::Section& section : language.Sections()) {
        if (section.entries.empty() && section.line == 0) continue;  // no lines before the first header
        if (!formSections.count(UpperAsciiCopy(section.name))) {
            report.unmatchedSections.push_back({section.name, section.line, static_cast<int>(section.entries.size())});
            for (const LanguageFile::Entry& entry : section.entries)
                if (entry.hasValue) report.states.obsolete.Add(RecordedWords(language.Marks(entry), codePage));
            continue;
        }
        auto reader = firstReader.find(UpperAsciiCopy(section.name));
        // A repeated key, or a repeated section, is never looked up: the
        // first of its name answers.
        for (const LanguageFile::Entry& entry : section.entries)
            if (!entry.lookedUp) {
                report.unusedEntries.push_back({section.name, std::string(entry.key), entry.line});
                if (!entry.hasValue) continue;
                const std::size_t words = RecordedWords(language.Marks(entry), codePage);
                report.states.obsolete.Add(words);
                if (reader != firstReader.end()) reader->second->states.obsolete.Add(words);
            }
    }
    for (const LanguageFile::ObsoleteEntry& entry : language.ObsoleteEntries())
        if (entry.hasValue) report.states.obsolete.Add(RecordedWords(&entry.marks, codePage));
}

void Count(StateCounts& counts, const KeyState& k) {
    switch (k.state) {
        case EntryState::Translated: counts.translated.Add(k.words); break;
        case EntryState::ToReview:
            counts.toReview.Add(k.words);
            (k.why == ReviewReason::CarriedByText ? counts.carriedByText : counts.changed).Add(k.words);
            break;
        case EntryState::StillToTranslate: counts.stillToTranslate.Add(k.words); break;
        case EntryState::Kept: counts.kept.Add(k.words); break;
        case EntryState::Obsolete: counts.obsolete.Add(k.words); break;
    }
}

// Each key once per form and once in all: the state of its first place.
// A text no language file can give (a separator, a key that places with
// different texts share) is no entry to translate and is not counted.
void CountStates(const std::vector<std::vector<KeyState>>& states, TranslationReport& report) {
    std::set<std::pair<std::string, std::string>> seen;
    for (std::size_t i = 0; i < report.forms.size() && i < states.size(); ++i) {
        FormReport& f = report.forms[i];
        std::set<std::string> cannotGive, inForm;
        for (const FormReport::Untranslated& u : f.untranslated)
            if (!u.cannotGive.empty()) cannotGive.insert(UpperAsciiCopy(u.key));
        const std::string section = UpperAsciiCopy(TrimProfileBlanks(f.section));
        for (const KeyState& k : states[i]) {
            if (!k.counted || cannotGive.count(k.key) || !inForm.insert(k.key).second) continue;
            Count(f.states, k);
            if (seen.insert({section, k.key}).second) Count(report.states, k);
        }
    }
}

std::string ReadBytes(platform::FileSystem& files, const std::string& path) {
    std::unique_ptr<platform::ReadStream> in = files.OpenForReading(path);
    std::string bytes;
    char buffer[65536];
    for (std::size_t n; (n = in->Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    in->Close();
    return bytes;
}

// Which component holds which, for the captions that share a parent; null
// when the form cannot be read again.
std::optional<FormOutline> OutlineOf(platform::FileSystem& files, const std::string& formPath) {
    try {
        return ReadFormOutline(formfile::FormFileToText(ReadBytes(files, formPath)));
    } catch (const Exception&) {
        return std::nullopt;
    }
}

bool TranslatesACaption(const std::vector<LookedUpText>& texts) {
    for (const LookedUpText& t : texts)
        if (t.translated && t.key.size() > 8 && UpperAsciiCopy(t.key.substr(t.key.size() - 8)) == ".CAPTION")
            return true;
    return false;
}

// Findings about lines of the language file go to the first form that reads
// their section; those about sections no form reads, to the report itself.
void PlaceFileFindings(std::vector<Finding> findings, TranslationReport& report) {
    std::map<std::string, FormReport*> firstReader;
    for (FormReport& f : report.forms)
        if (!f.section.empty()) firstReader.try_emplace(UpperAsciiCopy(f.section), &f);
    for (Finding& x : findings) {
        auto reader = firstReader.find(UpperAsciiCopy(TrimProfileBlanks(x.section)));
        if (reader != firstReader.end())
            reader->second->findings.push_back(std::move(x));
        else
            report.findings.push_back(std::move(x));
    }
}

// A key that places with different texts share gets one translation for all
// of them (Form1.Caption of the windows that share the section [Form1]); one
// that has none cannot be given by any language file.
void ReviewSharedKeys(const PlacesByKey& places, CodePage codePage, TranslationReport& report,
                      std::vector<Finding>& findings) {
    constexpr std::size_t kNamed = 3;
    for (const auto& [name, list] : places) {
        std::set<std::string> texts;
        for (const Place& p : list) texts.insert(p.text);
        if (texts.size() < 2) continue;
        std::set<std::size_t> forms;
        for (const Place& p : list) forms.insert(p.form);
        const FormReport& first = report.forms[list.front().form];
        auto translated = std::find_if(list.begin(), list.end(), [](const Place& p) { return p.translated; });
        // The key as the first form spells it.
        std::string key;
        for (const auto* keys : {&first.translated, &first.sameAsForm})
            for (const std::string& k : *keys)
                if (key.empty() && UpperAsciiCopy(k) == CodePageToUtf8(name.second, codePage)) key = k;
        for (const auto& u : first.untranslated)
            if (key.empty() && UpperAsciiCopy(u.key) == CodePageToUtf8(name.second, codePage)) key = u.key;
        if (key.empty()) key = CodePageToUtf8(name.second, codePage);
        const std::string counts = std::to_string(list.size()) + " places with " + std::to_string(texts.size()) +
                                   " different texts in " + std::to_string(forms.size()) +
                                   (forms.size() == 1 ? " form file" : " form files");
        if (translated == list.end()) {
            const std::string why = "places with different texts share the key (" + counts + ")";
            for (std::size_t f : forms)
                for (auto& u : report.forms[f].untranslated)
                    if (UpperAsciiCopy(u.key) == UpperAsciiCopy(key) && u.cannotGive.empty()) u.cannotGive = why;
            continue;
        }
        std::string reason = "one translation for " + counts + ":";
        std::set<std::string> named;
        std::size_t shown = 0;
        for (const Place& p : list) {
            if (!named.insert(p.text).second) continue;
            if (shown++ == kNamed) break;
            reason += std::string(shown > 1 ? "," : "") + " " + report.forms[p.form].path + " \"" +
                      CodePageToUtf8(ShortText(p.text), codePage) + "\"";
        }
        if (texts.size() > kNamed) reason += " and " + std::to_string(texts.size() - kNamed) + " more";
        findings.push_back({FindingKind::SharedKey, first.section, key, translated->line, reason});
    }
}

// The same text of the forms translated in different ways in one file
// (&Copy as "&Копировать" in one form and "Ко&пировать" in another): one
// finding per text, naming every key and its translation, with the first.
void ReviewInconsistent(
    const std::map<std::string, std::vector<std::tuple<std::string, std::string, std::string, int>>>& translations,
    CodePage codePage, std::vector<Finding>& findings) {
    constexpr std::size_t kNamed = 6;
    for (const auto& [text, list] : translations) {
        std::set<std::string> values;
        for (const auto& t : list) values.insert(std::get<2>(t));
        if (values.size() < 2) continue;
        std::string reason = "\"" + CodePageToUtf8(ShortText(text), codePage) + "\" is translated in " +
                             std::to_string(values.size()) + " ways:";
        for (std::size_t i = 0; i < list.size() && i < kNamed; ++i) {
            const auto& [section, key, value, line] = list[i];
            reason += std::string(i ? "," : "") + " [" + CodePageToUtf8(section, codePage) + "] " +
                      CodePageToUtf8(key, codePage) + " (line " + std::to_string(line) + ") \"" +
                      CodePageToUtf8(ShortText(value), codePage) + "\"";
        }
        if (list.size() > kNamed) reason += " and " + std::to_string(list.size() - kNamed) + " more";
        const auto& [section, key, value, line] = list.front();
        findings.push_back({FindingKind::Inconsistent, CodePageToUtf8(section, codePage),
                            CodePageToUtf8(key, codePage), line, reason});
    }
}

// Texts, keys and sections from the code page into UTF-8.
void DecodeReport(TranslationReport& r, CodePage codePage) {
    auto decode = [codePage](std::string& s) { s = CodePageToUtf8(s, codePage); };
    auto decodeFinding = [&](Finding& x) {
        decode(x.section), decode(x.key), decode(x.reason), decode(x.word);
        for (std::string& s : x.suggestions) decode(s);
    };
    for (FormReport& f : r.forms) {
        decode(f.section);
        for (std::string& k : f.translated) decode(k);
        for (std::string& k : f.sameAsForm) decode(k);
        for (auto& u : f.untranslated) decode(u.key), decode(u.cannotGive);
        for (auto& h : f.heldBack) decode(h.key);
        for (Finding& x : f.findings) decodeFinding(x);
    }
    for (Finding& x : r.findings) decodeFinding(x);
    for (UnusedEntry& e : r.unusedEntries) decode(e.section), decode(e.key);
    for (UnmatchedSection& s : r.unmatchedSections) decode(s.section);
}

// One finding per character the code page cannot hold, per broken byte
// sequence and per NUL, with the section and key of its line where it has
// them.
std::vector<Finding> TextProblemFindings(const LanguageFile& language, CodePage codePage) {
    std::map<int, std::pair<std::string, std::string>> where;  // line -> section, key
    for (const LanguageFile::Section& section : language.Sections()) {
        where.emplace(section.line, std::make_pair(section.name, std::string()));
        for (const LanguageFile::Entry& e : section.entries)
            where.emplace(e.line, std::make_pair(section.name, e.hasValue ? std::string(e.key) : std::string()));
    }
    // One finding per line and kind: a file read in the wrong code page has
    // a character beyond it in nearly every entry, and a finding each would
    // bury the report (thousands of lines for one file).
    std::vector<Finding> out;
    const std::vector<TextProblem>& problems = language.Problems();
    for (std::size_t i = 0; i < problems.size();) {
        const TextProblem& c = problems[i];
        const bool unencodable = c.character != kNoCharacter;
        std::size_t j = i + 1;
        std::string others;
        std::set<char32_t> named{c.character};
        for (; j < problems.size() && problems[j].line == c.line &&
               (problems[j].character != kNoCharacter) == unencodable;
             ++j)
            if (unencodable && named.insert(problems[j].character).second) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(problems[j].character));
                others += std::string(others.empty() ? "" : ", ") + code + " \"" + Utf8Of(problems[j].character) + "\"";
            }
        std::string reason = c.what;
        if (j - i > 1)
            reason += " (and " + std::to_string(j - i - 1) + " more on this line" +
                      (others.empty() ? std::string() : ": " + others) + ")";
        auto at = where.find(c.line);
        std::string section = at != where.end() ? CodePageToUtf8(at->second.first, codePage) : std::string();
        std::string key = at != where.end() ? CodePageToUtf8(at->second.second, codePage) : std::string();
        out.push_back({unencodable ? FindingKind::Unencodable : FindingKind::Unreadable, section, key, c.line,
                       reason + "; the run stops on it before any form"});
        i = j;
    }
    return out;
}

}  // namespace

std::string RoundTripProblem(const std::string& form) {
    try {
        // What follows the form resource is carried along as it is.
        std::size_t resourceEnd = 0;
        std::string text = formfile::FormFileToText(form, resourceEnd);
        std::string again = formfile::TextToFormFile(text) + form.substr(resourceEnd);
        if (again == form) return {};
        auto diff = std::mismatch(form.begin(), form.end(), again.begin(), again.end());
        return "the new form file, converted to text and back, differs from byte " +
               std::to_string(diff.first - form.begin());
    } catch (const Exception& e) {
        return "the new form file does not convert to text and back: " + ReportText(e.Message());
    }
}

TranslationReport DryRun(const std::string& languageFile, const std::string& startFolder,
                         const DryRunSettings& settings) {
    platform::FileSystem& files = settings.files ? *settings.files : platform::NativeFileSystem();
    TranslationReport report;
    report.languageFile = languageFile;
    report.folder = startFolder;
    if (!files.FileExists(languageFile)) {
        report.languageFileFound = false;
        return report;
    }
    // Read as the run reads: through held folder handles, no link followed at
    // any depth, a folder moved meanwhile noticed. Not exclusively: a check
    // changes nothing, so it neither waits for a run nor keeps one out.
    const std::string start = platform::StartPath(startFolder);
    const auto held = files.HoldTree(start, false);
    // Every problem kept: the run stops on the first, before any form; the
    // check names each one (a character the code page cannot hold, a broken
    // byte sequence, a NUL) and goes on with it as "?" (a NUL as it stands),
    // so that the rest of the file is checked too and a script reading the
    // JSON report still gets its document.
    std::optional<LanguageFile> loaded;
    try {
        loaded.emplace(LanguageFile::LoadForFolder(
            files, languageFile, start, LanguageFile::ReadOptions{settings.codePage, settings.encoding, true}));
    } catch (const EEncodingError& e) {
        // A file whose code page nothing tells (or that records one no
        // option agrees with) cannot be read at all: the run stops on it
        // before any form, and the report says so, also as JSON.
        report.languageFileStop = ReportText(e);
        return report;
    }
    const LanguageFile& language = *loaded;
    const CodePage codePage = language.TextCodePage();
    report.languageFileReading = language.Reading();
    const std::vector<TextProblem>& problems = language.Problems();
    if (!problems.empty()) {
        try {
            ThrowTextProblems(problems, languageFile);
        } catch (const EEncodingError& e) {
            report.languageFileStop = ReportText(e);
        }
    }
    ReportingLookup lookup(language, settings.useChanged);
    EarlierTranslations earlier(files, start);
    lookup.SetEarlierTranslations(&earlier);
    platform::DryFileSystem dry(files);
    SilentObserver observer;
    FormFileSequence sequence(dry, observer, lookup, platform::StartPath(settings.tempFolder));
    std::set<std::string> formSections;
    LookedUpNames names;
    TranslateFolder(dry, start, [&](const std::string& formPath) {
        FormReport& form = report.forms.emplace_back();
        form.path = formPath;
        lookup.form = &form;
        lookup.formIndex = report.forms.size() - 1;
        lookup.texts.clear();
        std::optional<std::string> translated;
        try {
            form.changed = sequence.TranslateForm(formPath);
            translated = dry.TakeReplacement(formPath);
            if (translated) form.roundTrip = RoundTripProblem(*translated);
        } catch (const EFolderChanged&) {
            // Nothing more can be said of a tree that moves under the walk.
            throw;
        } catch (const Exception& e) {
            // The run would end here; the dry run goes on with the next form.
            form.stop = CommandLineReportText(e);
        }
        lookup.form = nullptr;
        form.section = sequence.FormName();
        if (!form.section.empty() || !lookup.texts.empty()) {
            formSections.insert(UpperAsciiCopy(form.section));
            names.sections.try_emplace(UpperAsciiCopy(form.section), form.section);
        }
        std::vector<std::string>& absent = names.absentKeys[UpperAsciiCopy(form.section)];
        for (const FormReport::Untranslated& u : form.untranslated)
            if (!u.markedNone) absent.push_back(u.key);
        std::optional<FormOutline> outline;
        // A caption of "-" is a separator where a menu item has it; a speed
        // button's dash is a text like any other, which an entry can give.
        const std::string separator = WhyNoLineGives(std::string("-"));
        const bool dashes = std::any_of(form.untranslated.begin(), form.untranslated.end(),
                                        [&](const FormReport::Untranslated& u) { return u.cannotGive == separator; });
        if (TranslatesACaption(lookup.texts) || dashes) outline = OutlineOf(files, formPath);
        if (dashes && outline)
            for (FormReport::Untranslated& u : form.untranslated)
                if (u.cannotGive == separator && !IsMenuItemCaption(*outline, u.key)) {
                    u.cannotGive.clear();
                    if (lookup.states.size() > lookup.formIndex)
                        for (KeyState& k : lookup.states[lookup.formIndex])
                            if (k.key == UpperAsciiCopy(TrimProfileBlanks(u.key))) k.counted = true;
                }
        form.findings = ReviewFormTexts(form.section, lookup.texts, outline ? &*outline : nullptr);
        if (settings.reviewForm) {
            try {
                const std::string original = ReadBytes(files, formPath);
                std::vector<Finding> more = settings.reviewForm({form.path, form.section, original,
                                                                 translated ? *translated : original, lookup.texts,
                                                                 form.findings, language.TextCodePage(), language,
                                                                 form.stop});
                form.findings.insert(form.findings.end(), std::make_move_iterator(more.begin()),
                                     std::make_move_iterator(more.end()));
            } catch (const Exception&) {
                // A form the review cannot read again has its round trip and
                // stop messages; the review adds nothing to them.
            }
        }
    }, [&](const std::string& folderPath) { report.unlistedFolders.push_back(folderPath); });
    sequence.DeleteTempFiles();
    CollectUnused(language, formSections, report);
    // Forms that share a section miss the same keys.
    for (auto& [section, keys] : names.absentKeys) {
        std::set<std::string> seen;
        std::erase_if(keys, [&](const std::string& k) { return !seen.insert(UpperAsciiCopy(k)).second; });
    }
    PlaceFileFindings(ReviewLanguageFile(language, names), report);
    DecodeReport(report, codePage);
    std::vector<Finding> more = TextProblemFindings(language, codePage);
    ReviewSharedKeys(lookup.places, codePage, report, more);
    ReviewInconsistent(lookup.translations, codePage, more);
    PlaceFileFindings(std::move(more), report);
    CountStates(lookup.states, report);
    return report;
}

}  // namespace vsk::engine
