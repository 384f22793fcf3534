#include "review/dry_run.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "language/ascii_case.h"
#include "language/code_page_utf8.h"
#include "engine/folder_walk.h"
#include "engine/form_outline.h"
#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "language/language_file.h"
#include "review/language_template.h"
#include "engine/lookup.h"
#include "engine/run.h"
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

// Answers from the language file and notes every text in the report of the
// form being translated, and what the form held and the file answered.
class ReportingLookup final : public TextLookup {
public:
    explicit ReportingLookup(const LanguageFile& file) : file_(file), lookup_(file), index_(file) {}
    FormReport* form = nullptr;
    std::size_t formIndex = 0;
    std::vector<LookedUpText> texts;  // of the form being translated
    PlacesByKey places;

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
            text.translated = answer != kNoTranslation;
            places[{UpperAsciiCopy(TrimProfileBlanks(formName)), UpperAsciiCopy(TrimProfileBlanks(key))}].push_back(
                {formIndex, text.formText.value_or(std::string(currentText)), text.translated,
                 text.entry ? text.entry->line : 0});
            if (!text.translated)
                form->untranslated.push_back({key, file_.Find(formName, key) != nullptr, WhyNoLineGives(text.formText)});
            else if (text.entry && text.formText && text.entry->value == *text.formText)
                form->sameAsForm.push_back(key);
            else
                form->translated.push_back(key);
        }
        return answer;
    }

private:
    const LanguageFile& file_;
    LanguageFileLookup lookup_;
    EntryIndex index_;
    std::deque<std::string> heldAnswers_;  // the answers given with "?" for NUL, kept while the form is made
};

class SilentObserver final : public RunObserver {
public:
    void ShowLanguageFile(const std::string&) override {}
    void ShowFormFile(const std::string&) override {}
    void ProcessPendingEvents() override {}
    void LanguageFileNotFound() override {}
};

void CollectUnused(const LanguageFile& language, const std::set<std::string>& formSections,
                   TranslationReport& report) {
    for (const LanguageFile::Section& section : language.Sections()) {
        if (section.entries.empty() && section.line == 0) continue;  // no lines before the first header
        if (!formSections.count(UpperAsciiCopy(section.name))) {
            report.unmatchedSections.push_back({section.name, section.line, static_cast<int>(section.entries.size())});
            continue;
        }
        // A repeated key, or a repeated section, is never looked up: the
        // first of its name answers.
        for (const LanguageFile::Entry& entry : section.entries)
            if (!entry.lookedUp) report.unusedEntries.push_back({section.name, std::string(entry.key), entry.line});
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

// Texts, keys and sections from the code page into UTF-8.
void DecodeReport(TranslationReport& r, CodePage codePage) {
    auto decode = [codePage](std::string& s) { s = CodePageToUtf8(s, codePage); };
    auto decodeFinding = [&](Finding& x) { decode(x.section), decode(x.key), decode(x.reason); };
    for (FormReport& f : r.forms) {
        decode(f.section);
        for (std::string& k : f.translated) decode(k);
        for (std::string& k : f.sameAsForm) decode(k);
        for (auto& u : f.untranslated) decode(u.key), decode(u.cannotGive);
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
    std::vector<Finding> out;
    for (const TextProblem& c : language.Problems()) {
        auto at = where.find(c.line);
        std::string section = at != where.end() ? CodePageToUtf8(at->second.first, codePage) : std::string();
        std::string key = at != where.end() ? CodePageToUtf8(at->second.second, codePage) : std::string();
        out.push_back({c.character != kNoCharacter ? FindingKind::Unencodable : FindingKind::Unreadable, section,
                       key, c.line, c.what + "; the run stops on it before any form"});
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
    const LanguageFile language = LanguageFile::LoadForFolder(
        files, languageFile, start, LanguageFile::ReadOptions{settings.codePage, settings.encoding, true});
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
    ReportingLookup lookup(language);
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
        if (TranslatesACaption(lookup.texts)) outline = OutlineOf(files, formPath);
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
    PlaceFileFindings(std::move(more), report);
    return report;
}

}  // namespace vsk::engine
