/*
 * Runs a whole translation without replacing a form, and gathers in a TranslationReport what it
 * would do. DryRun walks the folder with the run's own form sequence on a DryFileSystem, while
 * ReportingLookup answers from the language file and notes each text for the form in hand. Each
 * form's replacement is then taken back, converted to text and back as a check, and its texts are
 * reviewed. What concerns the language file as a whole (unused entries, keys it lacks, findings
 * about its lines) is worked out only after the walk, as it needs what all forms looked up.
 */
#include "engine/dry_run.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "engine/ascii_case.h"
#include "engine/folder_walk.h"
#include "engine/form_outline.h"
#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "engine/language_file.h"
#include "engine/language_template.h"
#include "engine/lookup.h"
#include "engine/run.h"
#include "engine/translation_review.h"
#include "platform/dry_file_system.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace vsk::engine {
namespace {

// Answers from the language file and notes every text in the report of the
// form being translated, and what the form held and the file answered.
class ReportingLookup final : public TextLookup {
public:
    explicit ReportingLookup(const LanguageFile& file) : file_(file), lookup_(file), index_(file) {}
    // Null between forms: lookups are then answered but not noted. It points into report.forms, so
    // it must not outlive the form's turn, as adding the next form may move the elements.
    FormReport* form = nullptr;
    std::vector<LookedUpText> texts;  // of the form being translated

    std::string_view LookupTranslation(const std::string& formName, const std::string& key,
                                       std::string_view currentText) override {
        std::string_view answer = lookup_.LookupTranslation(formName, key, currentText);
        if (form) {
            LookedUpText& text = texts.emplace_back();
            text.key = key;
            text.formText = DecodeTextValue(currentText);
            text.entry = index_.Find(formName, key);
            text.translated = answer != kNoTranslation;
            // Three outcomes: no translation, with a flag telling whether the file has the key at
            // all; an answer equal to the form's decoded text; any other answer. An answer whose
            // form text could not be decoded counts as translated.
            if (!text.translated)
                form->untranslated.push_back({key, file_.Find(formName, key) != nullptr});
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
};

// The form sequence needs an observer; a dry run shows nothing while it goes and tells everything
// in its report.
class SilentObserver final : public RunObserver {
public:
    void ShowLanguageFile(const std::string&) override {}
    void ShowFormFile(const std::string&) override {}
    void ProcessPendingEvents() override {}
    void LanguageFileNotFound() override {}
};

// `formSections` holds upper-cased names, and must be complete, as must the lookups that mark
// entries. A section no form reads is reported once with its number of entries: one with 12
// entries gives a single record, not 12 unused entries besides.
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
    // Without an outline the review still runs, only with less to go by, so a failure to read or
    // convert the form is no reason to stop.
    try {
        return ReadFormOutline(formfile::FormFileToText(ReadBytes(files, formPath)));
    } catch (const Exception&) {
        return std::nullopt;
    }
}

// Tells whether the outline is worth reading the form a second time. ".CAPTION" has 8 characters
// and something must stand before it: "A.Caption" (9) counts, ".Caption" alone does not.
bool TranslatesACaption(const std::vector<LookedUpText>& texts) {
    for (const LookedUpText& t : texts)
        if (t.translated && t.key.size() > 8 && UpperAsciiCopy(t.key.substr(t.key.size() - 8)) == ".CAPTION")
            return true;
    return false;
}

// Findings about lines of the language file go to the first form that reads
// their section; those about sections no form reads, to the report itself.
void PlaceFileFindings(std::vector<Finding> findings, TranslationReport& report) {
    // The pointers hold because report.forms no longer grows here. Of several forms with one
    // section, try_emplace keeps the first in the order of the walk.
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

}  // namespace

// Returns an empty string when the form comes back byte for byte, else the message for the report.
// A failing conversion is a message too, not an exception.
std::string RoundTripProblem(const std::string& form) {
    try {
        // What follows the form resource is carried along as it is.
        std::size_t resourceEnd = 0;
        // Sets resourceEnd to where the form resource ends: with 900 bytes of resource and 20 more
        // behind it, substr(900) puts those 20 back unconverted.
        std::string text = formfile::FormFileToText(form, resourceEnd);
        std::string again = formfile::TextToFormFile(text) + form.substr(resourceEnd);
        if (again == form) return {};
        // Both ends are given, so differing lengths are fine: if one is the beginning of the
        // other, the offset, counted from 0, is the shorter length.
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
    const LanguageFile language = settings.codePage ? LanguageFile::Load(languageFile, *settings.codePage)
                                                    : LanguageFile::Load(languageFile);
    report.languageFileReading = language.Reading();
    ReportingLookup lookup(language);
    // The sequence sees only this layer; the form's original bytes are read through `files`
    // further down.
    platform::DryFileSystem dry(files);
    SilentObserver observer;
    FormFileSequence sequence(dry, observer, lookup, StartPath(settings.tempFolder));
    std::set<std::string> formSections;
    LookedUpNames names;
    // One turn per form, in the order of the walk. The reference `form` is good for this turn
    // only.
    TranslateFolder(dry, StartPath(startFolder), [&](const std::string& formPath) {
        FormReport& form = report.forms.emplace_back();
        form.path = formPath;
        lookup.form = &form;
        lookup.texts.clear();
        std::optional<std::string> translated;
        try {
            form.changed = sequence.TranslateForm(formPath);
            // Empty when the form was not replaced; it also stays empty when TranslateForm throws,
            // and then there is no round trip to check.
            translated = dry.TakeReplacement(formPath);
            if (translated) form.roundTrip = RoundTripProblem(*translated);
        } catch (const Exception& e) {
            // The run would end here; the dry run goes on with the next form.
            form.stop = ReportText(e.Message());
        }
        lookup.form = nullptr;
        form.section = sequence.FormName();
        // A form with neither a name nor a lookup has read no section. One without a name that did
        // look texts up counts as a reader of the section with the empty name.
        if (!form.section.empty() || !lookup.texts.empty()) {
            formSections.insert(UpperAsciiCopy(form.section));
            names.sections.try_emplace(UpperAsciiCopy(form.section), form.section);
        }
        std::vector<std::string>& absent = names.absentKeys[UpperAsciiCopy(form.section)];
        // Keys the file has, though without a translation, are not absent from it.
        for (const FormReport::Untranslated& u : form.untranslated)
            if (!u.markedNone) absent.push_back(u.key);
        std::optional<FormOutline> outline;
        if (TranslatesACaption(lookup.texts)) outline = OutlineOf(files, formPath);
        form.findings = ReviewFormTexts(form.section, lookup.texts, outline ? &*outline : nullptr);
        if (settings.reviewForm) {
            try {
                const std::string original = ReadBytes(files, formPath);
                // The review gets the translated bytes, or the original ones when nothing was
                // replaced. It also sees the findings made so far, so its own are held apart and
                // added after it returns.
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
    // Only now, when every form has had its turn: earlier, the entries of forms still to come
    // would look unused.
    CollectUnused(language, formSections, report);
    // Forms that share a section miss the same keys.
    for (auto& [section, keys] : names.absentKeys) {
        std::set<std::string> seen;
        // insert tells whether the upper-cased key is new, so the first spelling stays: of
        // "Ok.Caption" and "OK.CAPTION", the second goes. `seen` lives outside the lambda so that
        // copies of the predicate share it.
        std::erase_if(keys, [&](const std::string& k) { return !seen.insert(UpperAsciiCopy(k)).second; });
    }
    PlaceFileFindings(ReviewLanguageFile(language, names), report);
    return report;
}

}  // namespace vsk::engine
