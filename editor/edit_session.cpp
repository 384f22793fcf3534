/*
 * Keeps a translator's unsaved changes to one language file and answers a page's questions about
 * the forms it translates. Loading reads the file, or builds a template when there is none, walks
 * the forms in a dry run and joins each text with its entry, marks and findings. Accepted values
 * wait in edits_ and are laid over the file's entries whenever a form is drawn, described or
 * measured. Saving first compares the disk with the bytes read, then writes the edits and loads
 * everything again. Text is held in the file's code page and becomes UTF-8 on its way to the page.
 */
#include "editor/edit_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <tuple>

#include "editor/language_file_rewrite.h"
#include "language/ascii_case.h"
#include "language/code_page_utf8.h"
#include "language/entry_marks.h"
#include "review/dry_run.h"
#include "engine/form_text_translator.h"
#include "review/json_string.h"
#include "review/language_template.h"
#include "engine/lookup.h"
#include "language/text_lines.h"
#include "review/translation_review.h"
#include "formfile/form_file_to_text.h"
#include "platform/errors.h"
#include "preview/form_page.h"
#include "preview/form_text_tree.h"
#include "preview/form_width_review.h"
#include "preview/width_diagnosis.h"

namespace vsk::editor {
namespace {

using engine::UpperAsciiCopy;

// Trimmed and in upper case, so that spellings of one entry share one edit: " Form1 " and "FORM1"
// both give "FORM1". Anything that reads or writes an edits map must build its key here.
std::pair<std::string, std::string> KeyOf(std::string_view section, std::string_view key) {
    return {UpperAsciiCopy(engine::TrimProfileBlanks(section)), UpperAsciiCopy(engine::TrimProfileBlanks(key))};
}

// The whole file and which file in what state it was.
std::string ReadWithIdentity(const std::string& path, platform::FileIdentity& identity) {
    std::unique_ptr<platform::ReadStream> in = platform::NativeFileSystem().OpenForReading(path);
    // Taken from the open stream, not asked of the path afterwards, so that it belongs to the file
    // the bytes come from.
    identity = in->Identity();
    std::string bytes;
    char buffer[1 << 16];
    while (std::size_t n = in->Read(buffer, sizeof buffer)) {
        bytes.append(buffer, n);
        // Checked after every block of 64 KB, so a huge file is given up at most one block past
        // the limit instead of being read whole. A file of exactly the limit passes.
        if (bytes.size() > engine::kLargestLanguageFile) {
            EFOpenError e("Cannot open file " + path);
            e.file = path;
            e.reason = "larger than any language file (256 MB)";
            throw e;
        }
    }
    in->Close();
    return bytes;
}

// The same block-wise reading for a form, with the limit for forms. No identity is kept, because
// the session never writes a form back.
std::string ReadForm(const std::string& path) {
    std::unique_ptr<platform::ReadStream> in = platform::NativeFileSystem().OpenForReading(path);
    std::string bytes;
    char buffer[1 << 16];
    while (std::size_t n = in->Read(buffer, sizeof buffer)) {
        bytes.append(buffer, n);
        if (bytes.size() > platform::kLargestFormFile) {
            EFOpenError e("Cannot open file " + path);
            e.file = path;
            throw e;
        }
    }
    in->Close();
    return bytes;
}

// The lookup of a run with the translator's edits over the language file's
// entries: the window as the run would make it once the edits are saved.
class EditedLookup final : public engine::TextLookup {
public:
    using Edits = std::map<std::pair<std::string, std::string>, std::string>;
    // The edits are held by reference, so the map must outlive the lookup. TranslatedLayout
    // declares its map before the lookup for that reason.
    EditedLookup(const engine::LanguageFile& file, const Edits& edits) : base_(file), edits_(edits) {}
    std::string_view LookupTranslation(const std::string& formName, const std::string& key,
                                       std::string_view currentText) override {
        if (!edits_.empty()) {
            // An edit wins over the file's entry for the same section and key. With no edits at
            // all the key is not even built.
            auto it = edits_.find(KeyOf(formName, key));
            if (it != edits_.end()) {
                // The marker is passed on as it is: escaping is for texts that go into the form.
                if (it->second == engine::kNoTranslation) return engine::kNoTranslation;
                // The caller gets a view into escaped_, so a result holds only until the next
                // lookup that finds an edit.
                escaped_ = engine::EscapeApostrophes(it->second);
                return escaped_;
            }
        }
        return base_.LookupTranslation(formName, key, currentText);
    }

private:
    engine::LanguageFileLookup base_;
    const Edits& edits_;
    std::string escaped_;
};

int CountOf(const std::vector<engine::Finding>& findings, engine::FindingKind kind) {
    return static_cast<int>(
        std::count_if(findings.begin(), findings.end(), [kind](const engine::Finding& f) { return f.kind == kind; }));
}

// As check counts it: "translated", "toReview", "stillToTranslate", "kept".
const char* StatusOf(const EditableText& t) { return t.state.c_str(); }

// A value of a comment line such as the template's suggestions
// (";   Key=Value"), its quotes removed.
std::optional<std::string> SuggestionFor(std::string_view comment, std::string_view key) {
    // For the key "Button1.Caption" the line ";   Button1.Caption='Open'" gives "Open". The key is
    // compared without regard to case, and a line that starts with ";~" is never taken as a
    // suggestion.
    if (comment.empty() || comment.front() != ';' || comment.starts_with(";~")) return std::nullopt;
    std::string_view rest = engine::TrimProfileBlanks(comment.substr(1));
    const std::size_t eq = rest.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    if (UpperAsciiCopy(engine::TrimProfileBlanks(rest.substr(0, eq))) != UpperAsciiCopy(key)) return std::nullopt;
    std::string_view value = engine::TrimProfileBlanks(rest.substr(eq + 1));
    // Quotes go only as a pair of the same kind. The size test keeps a value that is one single
    // quote mark from being matched with itself.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

}  // namespace

// The fonts folder named here is the one FontFile serves from, so the two must stay the same. An
// exception from Load leaves the constructor, so a session that exists has been loaded once.
EditSession::EditSession(std::string languageFile, std::string folder, const EditSettings& settings,
                         preview::TextMeasure& measure, std::filesystem::path workFolder)
    : languageFile_(std::move(languageFile)),
      folder_(std::move(folder)),
      settings_(settings),
      measure_(measure),
      workFolder_(std::move(workFolder)) {
    fonts_ = std::make_unique<preview::PageFonts>(measure_, workFolder_ / "fonts", "fonts/");
    Load();
}

EditSession::~EditSession() = default;

// The edits and the form in hand go before the reading: open_ holds a text and layout made from
// the earlier state of the folder, and would otherwise be served again for the same index.
void EditSession::Reload() {
    edits_.clear();
    open_ = {};
    Load();
}

std::string EditSession::ReadingText() const { return reading_; }

// Rebuilds everything but the edits: the bytes and their encoding, the parsed entries, the list of
// forms and the state of each text. forms_ is emptied and filled again, so no reference or pointer
// into it may be kept across a call.
void EditSession::Load() {
    platform::FileSystem& files = platform::NativeFileSystem();
    existed_ = files.FileExists(languageFile_);
    std::string walked = languageFile_;
    if (!existed_) {
        // A new translation starts from the template of the folder; it is
        // written only when the user saves. Its copy for the walk has the
        // file's name, which may tell the code page.
        std::optional<engine::CodePage> cp = settings_.codePage;
        // A code page set by the user comes first, then the one belonging to a chosen code-page
        // encoding; only without either is it derived from the language file.
        if (!cp && settings_.encoding && settings_.encoding->encoding == engine::TextEncoding::CodePageBytes)
            cp = settings_.encoding->codePage;
        const engine::CodePage codePage = cp.value_or(engine::CodePageForLanguageFile(languageFile_));
        const engine::LanguageTemplate t = engine::MakeLanguageTemplate(folder_, nullptr, nullptr, codePage);
        // bytes_ gets the template exactly as a read file would fill it, so Save can apply its
        // rewrites to either without a special case. Without a chosen encoding it is UTF-8.
        bytes_ = engine::EncodeLanguageText(
            t.text, settings_.encoding.value_or(engine::NamedEncoding{engine::TextEncoding::Utf8, codePage}),
            languageFile_);
        identity_ = {};
        std::error_code ec;
        std::filesystem::create_directories(workFolder_ / "template", ec);
        walked = (workFolder_ / "template" / std::filesystem::path(languageFile_).filename()).string();
        std::ofstream out(walked, std::ios::binary | std::ios::trunc);
        out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
        out.close();
        // Tested after close, so that a failed flush counts as well as a failed open or write. A
        // work folder that could not be created shows up here too, since ec is not looked at.
        if (!out) {
            EFCreateError e("Cannot create file " + walked);
            e.file = walked;
            throw e;
        }
    }
    // Read as the run reads it (its code page, its refusals), and the bytes
    // that reading came from, for saving: read again while the file changes
    // under the reading.
    engine::LanguageFile::ReadOptions read;
    read.codePage = settings_.codePage;
    read.encoding = settings_.encoding;
    // At most three attempts. Each reads the bytes, lets the parser read the path on its own, then
    // reads once more; only when bytes and identity agree do bytes_ and language_ describe the
    // same state, on which the line numbers used in Save depend. The copy of a template needs a
    // single pass.
    for (int attempt = 0;; ++attempt) {
        if (existed_) bytes_ = ReadWithIdentity(languageFile_, identity_);
        language_ = engine::LanguageFile::Load(walked, read);
        if (!existed_) break;
        platform::FileIdentity now;
        if (ReadWithIdentity(languageFile_, now) == bytes_ && now == identity_) break;
        if (attempt == 2) {
            EFOpenError e("Cannot open file " + languageFile_);
            e.file = languageFile_;
            e.reason = "it keeps changing while it is read";
            throw e;
        }
    }
    codePage_ = language_.TextCodePage();
    encoding_ = language_.Encoding();
    reading_ = language_.Reading();
    lineTexts_ = LineTexts(bytes_, encoding_, codePage_);

    // The forms as `check` walks and reviews them. Read again (after a
    // save, on reload) they keep their places in the list, which the page
    // names them by.
    std::map<std::string, std::size_t> placeBefore;
    // Empty on the first load, which leaves the forms in the order of their weight alone.
    for (std::size_t i = 0; i < forms_.size(); ++i) placeBefore[forms_[i].path] = i;
    forms_.clear();
    std::map<std::string, std::size_t> byPath;
    engine::DryRunSettings dry;
    dry.codePage = settings_.codePage;
    dry.encoding = settings_.encoding;
    dry.tempFolder = folder_;
    // Shared by the calls for all forms: once the fonts fail to open, later forms are still listed
    // but no longer measured. Any other exception costs only the one form its widths.
    bool measured = true;
    // Called by the dry run for a translated form. It collects the keys and form texts here, while
    // findings and stops are added from the report once the walk is over.
    dry.reviewForm = [&](const engine::TranslatedForm& form) -> std::vector<engine::Finding> {
        FormInfo info;
        info.path = form.path;
        info.section = form.section;
        info.codePage = form.codePage;
        for (const engine::LookedUpText& t : form.texts) {
            EditableText& e = info.texts.emplace_back();
            e.key = t.key;
            e.formText = t.formText;
        }
        // The size before push_back is the index the form is about to get.
        byPath[info.path] = forms_.size();
        forms_.push_back(std::move(info));
        if (!measured) return {};
        try {
            return preview::ReviewFormWidths(form, measure_);
        } catch (const EFOpenError&) {
            measured = false;  // no fonts: no widths, as check goes on without them
            return {};
        } catch (const Exception&) {
            return {};
        }
    };
    const engine::TranslationReport report = engine::DryRun(walked, folder_, dry);
    // The walk reports a language file it cannot use as a text, not as an exception. It is thrown
    // here, before the empty result could pass for a folder without findings.
    if (!report.languageFileStop.empty()) throw EEncodingError(report.languageFileStop);
    const std::string start = platform::StartPath(folder_);
    for (const engine::FormReport& f : report.forms) {
        auto it = byPath.find(f.path);
        // A form that is in the report but never came to the callback gets a row without texts, so
        // that its stop and findings can still be shown.
        if (it == byPath.end()) {
            byPath[f.path] = forms_.size();
            FormInfo& info = forms_.emplace_back();
            info.path = f.path;
            info.section = f.section;
            info.codePage = codePage_;
            it = byPath.find(f.path);
        }
        FormInfo& info = forms_[it->second];
        info.findings = f.findings;
        info.stop = f.stop;
    }
    // The start of the walk is cut off only where it is a true prefix: with "app/" as start,
    // "app/main.dfm" is shown as "main.dfm". Other paths stay whole.
    for (FormInfo& f : forms_)
        f.shown = !start.empty() && f.path.size() > start.size() && f.path.compare(0, start.size(), start) == 0
                      ? f.path.substr(start.size())
                      : f.path;
    // Worst first: overflows, then crowded texts, then all findings.
    auto weight = [](const FormInfo& f) {
        // Compared from left to right, so one overflow outweighs any number of crowded texts: (1,
        // 0, 1) comes before (0, 5, 9). Forms of equal weight keep the order of the walk.
        return std::make_tuple(CountOf(f.findings, engine::FindingKind::Overflow),
                               CountOf(f.findings, engine::FindingKind::Crowded), f.findings.size());
    };
    std::stable_sort(forms_.begin(), forms_.end(), [&](const FormInfo& a, const FormInfo& b) { return weight(a) > weight(b); });
    if (!placeBefore.empty()) {
        // A form not seen before gets a place behind all the known ones. As the sort is stable,
        // several new forms stay worst first among themselves.
        auto place = [&](const FormInfo& f) {
            auto it = placeBefore.find(f.path);
            return it == placeBefore.end() ? placeBefore.size() : it->second;
        };
        std::stable_sort(forms_.begin(), forms_.end(), [&](const FormInfo& a, const FormInfo& b) { return place(a) < place(b); });
    }
    RefreshTexts();
}

void EditSession::RefreshTexts() {
    for (FormInfo& f : forms_)
        for (EditableText& t : f.texts) {
            const engine::LanguageFile::Entry* e = language_.FindEntry(f.section, t.key);
            t.hasEntry = e && e->hasValue;
            t.line = e ? e->line : 0;
            t.value = e ? std::string(e->value) : std::string();
            t.source.reset();
            const engine::EntryMarks* marks = e ? language_.Marks(*e) : nullptr;
            if (e)
                if (std::optional<std::string_view> s = language_.RecordedSource(*e)) t.source = std::string(*s);
            t.state = !t.hasEntry ? "stillToTranslate"
                                  : engine::EntryStateName(engine::StateOf(marks, t.value, t.formText));
        }
}

std::string EditSession::Utf8(std::string_view text) const { return engine::CodePageToUtf8(text, codePage_); }

// Compared without regard to ASCII case. The pointer leads into the form's own list and is good
// until the next Load.
const EditableText* EditSession::FindText(const FormInfo& form, const std::string& key) const {
    const std::string wanted = UpperAsciiCopy(key);
    for (const EditableText& t : form.texts)
        if (UpperAsciiCopy(t.key) == wanted) return &t;
    return nullptr;
}

// Turns a text typed in the page into the bytes the language file would hold. On failure the
// result is empty and refusal says why; nothing is cut or replaced silently, since the translator
// is to decide.
std::optional<std::string> EditSession::ValueFromPage(const std::string& utf8, Refusal& refusal) const {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c;
        if (!engine::NextUtf8(utf8, i, c)) {
            refusal.message = "the text is not UTF-8";
            return std::nullopt;
        }
        // Each character must have one byte in the code page. The message names the one that has
        // none with at least four hex digits, so 0x416 reads U+0416.
        const std::optional<unsigned char> b = engine::FromUnicode(codePage_, c);
        if (!b) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            refusal.message = std::string("the character ") + code + " \"" + engine::Utf8Of(c) + "\" has no place in " +
                              engine::CodePageName(codePage_) + ": the language file cannot hold it";
            return std::nullopt;
        }
        out += static_cast<char>(*b);
    }
    // Tested on the converted bytes, as these are what would be written.
    if (std::string why = engine::WhyNotAnIniValue(out); !why.empty()) {
        refusal.message = "the text cannot stand in a language file: " + why;
        return std::nullopt;
    }
    return out;
}

// Keeps one form at a time, since drawing and measuring ask for the same form again and again. The
// reference is good until another form is opened or the session loads.
EditSession::OpenForm& EditSession::Opened(std::size_t form) {
    if (open_.index != form) {
        open_ = {};
        open_.originalText = formfile::FormFileToText(ReadForm(forms_[form].path));
        open_.original = preview::LayOutForm(preview::ReadFormTextTree(open_.originalText), forms_[form].codePage, &measure_);
        // Set last: if reading or laying out throws, the cache does not claim to hold this form,
        // and the next call tries again.
        open_.index = form;
    }
    return open_;
}

// Puts the original form text through the run's own translator with the edits on top, so the
// window shows what a run would make after saving. The edit in hand is optional and goes into a
// copy of the edits; edits_ stays untouched, so a value can be tried without being accepted.
preview::FormLayout EditSession::TranslatedLayout(std::size_t form, const Edit* inHand, std::string& translatedText) {
    OpenForm& o = Opened(form);
    EditedLookup::Edits edits;
    for (const auto& [k, e] : edits_) edits[k] = e.value;
    // Assigned after the accepted edits, so the value being typed replaces an accepted one for the
    // same key.
    if (inHand) edits[KeyOf(inHand->section, inHand->key)] = inHand->value;
    EditedLookup lookup(language_, edits);
    engine::StringSource source(o.originalText);
    engine::LineReader reader(source);
    translatedText.clear();
    engine::StringSink sink(translatedText);
    engine::LineWriter writer(sink);
    std::string formName;
    engine::TranslateFormText(reader, writer, lookup, formName);
    return preview::LayOutForm(preview::ReadFormTextTree(translatedText), forms_[form].codePage, &measure_);
}

std::string EditSession::TextJson(const FormInfo& form, const EditableText& t) const {
    auto edit = edits_.find(KeyOf(form.section, t.key));
    std::string out = "{\"key\":" + engine::JsonText(Utf8(t.key));
    out += ",\"form\":" + (t.formText ? engine::JsonText(Utf8(*t.formText)) : std::string("null"));
    // "value" is what the page should show, the edit if there is one; "fileValue" stays what the
    // file holds, or null, so the two can be compared.
    out += ",\"value\":" + engine::JsonText(Utf8(edit != edits_.end() ? edit->second.value : t.value));
    out += ",\"fileValue\":" + (t.hasEntry ? engine::JsonText(Utf8(t.value)) : std::string("null"));
    out += ",\"source\":" + (t.source ? engine::JsonText(Utf8(*t.source)) : std::string("null"));
    out += ",\"line\":" + std::to_string(t.line);
    // The status is that of the file's entry. An accepted edit does not change it until it is
    // saved; "edited" tells the page about it.
    out += std::string(",\"status\":\"") + StatusOf(t) + "\"";
    out += std::string(",\"edited\":") + (edit != edits_.end() ? "true" : "false");
    const std::string upper = UpperAsciiCopy(t.key);
    std::string kind = "caption";
    // The ending is tested first, so a hint is never taken for an item. "LIST1.ITEM2" is an item,
    // and whatever matches neither test is a caption.
    if (upper.ends_with(".HINT")) kind = "hint";
    else if (upper.find(".ITEM") != std::string::npos) kind = "item";
    out += ",\"kind\":\"" + kind + "\"";
    out += ",\"notes\":[";
    std::string suggestions;
    if (t.line > 0) {
        bool first = true;
        for (const std::string& c : CommentsAbove(lineTexts_, t.line)) {
            out += (first ? "" : ",") + engine::JsonText(c);
            first = false;
            // The comment lines go to the page without conversion, so the key is converted to
            // UTF-8 to be compared with them.
            if (std::optional<std::string> s = SuggestionFor(c, Utf8(t.key)))
                suggestions += (suggestions.empty() ? "" : ",") + engine::JsonText(*s);
        }
    }
    out += "],\"suggestions\":[" + suggestions + "],\"findings\":[";
    bool first = true;
    for (const engine::Finding& f : form.findings)
        if (UpperAsciiCopy(f.key) == upper) {
            out += std::string(first ? "" : ",") + "{\"kind\":\"" + engine::FindingKindName(f.kind) +
                   "\",\"reason\":" + engine::JsonText(Utf8(f.reason)) + "}";
            first = false;
        }
    out += "]}";
    return out;
}

std::string EditSession::FormsJson() {
    std::string out = "{\"languageFile\":" + engine::JsonText(languageFile_) + ",\"reading\":" +
                      engine::JsonText(reading_) + ",\"fromTemplate\":" + (existed_ ? "false" : "true") +
                      ",\"unsaved\":" + std::to_string(edits_.size()) + ",\"codePage\":" +
                      engine::JsonText(engine::CodePageName(codePage_)) + ",\"forms\":[";
    for (std::size_t i = 0; i < forms_.size(); ++i) {
        const FormInfo& f = forms_[i];
        // Counts only texts the form really has, by their state in the file. The number therefore
        // falls after a save, not when an edit is accepted.
        int todo = 0;
        for (const EditableText& t : f.texts)
            if (t.formText && (t.state == "toReview" || t.state == "stillToTranslate")) ++todo;
        out += std::string(i ? "," : "") + "{\"index\":" + std::to_string(i) + ",\"path\":" + engine::JsonText(f.shown) +
               ",\"section\":" + engine::JsonText(Utf8(f.section)) + ",\"texts\":" + std::to_string(f.texts.size()) +
               ",\"todo\":" + std::to_string(todo) +
               ",\"overflow\":" + std::to_string(CountOf(f.findings, engine::FindingKind::Overflow)) +
               ",\"crowded\":" + std::to_string(CountOf(f.findings, engine::FindingKind::Crowded)) +
               ",\"findings\":" + std::to_string(f.findings.size()) + ",\"stop\":" + engine::JsonText(Utf8(f.stop)) + "}";
    }
    return out + "]}";
}

// Empty for an index beyond the list. A form that cannot be drawn still returns its texts and
// findings beside the error, so it can be translated without the picture.
std::optional<std::string> EditSession::FormJson(std::size_t form) {
    if (form >= forms_.size()) return std::nullopt;
    const FormInfo& f = forms_[form];
    std::string out = "{\"index\":" + std::to_string(form) + ",\"path\":" + engine::JsonText(f.shown) +
                      ",\"section\":" + engine::JsonText(Utf8(f.section)) + ",\"stop\":" + engine::JsonText(Utf8(f.stop));
    try {
        OpenForm& o = Opened(form);
        std::string translatedText;
        const preview::FormLayout after = TranslatedLayout(form, nullptr, translatedText);
        const std::vector<preview::WidthDiagnosis> diagnoses = preview::DiagnoseWidths(o.original, after, measure_);
        out += ",\"original\":" + engine::JsonText(preview::WindowHtml(o.original, f.codePage, nullptr, *fonts_, measure_));
        out += ",\"translated\":" +
               engine::JsonText(preview::EditableWindowHtml(after, f.codePage, &diagnoses, *fonts_, measure_, f.section));
        out += ",\"menu\":[";
        for (std::size_t k = 0; k < after.menuItems.size(); ++k)
            out += std::string(k ? "," : "") + "{\"depth\":" + std::to_string(after.menuItems[k].first) + ",\"text\":" +
                   engine::JsonText(Utf8(preview::WithoutAccelerators(after.menuItems[k].second))) + "}";
        out += "]";
    } catch (const Exception& e) {
        out += ",\"error\":" + engine::JsonText(Utf8("the form could not be drawn: " + ReportText(e.Message())));
    }
    out += ",\"texts\":[";
    for (std::size_t k = 0; k < f.texts.size(); ++k) out += (k ? "," : "") + TextJson(f, f.texts[k]);
    out += "],\"findings\":[";
    for (std::size_t k = 0; k < f.findings.size(); ++k)
        out += std::string(k ? "," : "") + "{\"kind\":\"" + engine::FindingKindName(f.findings[k].kind) + "\",\"key\":" +
               engine::JsonText(Utf8(f.findings[k].key)) + ",\"reason\":" + engine::JsonText(Utf8(f.findings[k].reason)) + "}";
    return out + "]}";
}

// Tries a value without storing it; Accept does that. An unknown form or key gives no result,
// while a value the file could not hold gives the verdict "refused" with the reason.
std::optional<Measured> EditSession::Measure(std::size_t form, const std::string& keyUtf8, const std::string& valueUtf8,
                                             Refusal& refusal) {
    if (form >= forms_.size()) return std::nullopt;
    const FormInfo& f = forms_[form];
    const EditableText* t = FindText(f, keyUtf8);
    if (!t) return std::nullopt;
    std::optional<std::string> value = ValueFromPage(valueUtf8, refusal);
    Measured m;
    if (!value) {
        m.verdict = "refused";
        m.reason = refusal.message;
        return m;
    }
    const Edit inHand{f.section, t->key, *value, t->formText};
    OpenForm& o = Opened(form);
    std::string translatedText;
    const preview::FormLayout after = TranslatedLayout(form, &inHand, translatedText);
    const std::vector<preview::WidthDiagnosis> diagnoses = preview::DiagnoseWidths(o.original, after, measure_);
    const std::string upper = UpperAsciiCopy(t->key);
    {
        // The control alone where its name tells it in the window.
        const std::string name = upper.substr(0, upper.rfind('.') == std::string::npos ? 0 : upper.rfind('.'));
        int found = -1, count = 0;
        for (std::size_t i = 0; i < after.components.size(); ++i)
            if (!name.empty() && UpperAsciiCopy(after.components[i].name) == name) {
                found = static_cast<int>(i);
                ++count;
            }
        // Two components of one name, or one that is not shown, cannot be drawn alone without
        // doubt; the window is sent instead.
        if (count == 1 && after.components[found].shown) {
            m.controlHtml = preview::EditableControlHtml(after, f.codePage, &diagnoses, *fonts_, measure_, f.section, found);
            m.controlName = Utf8(after.components[found].name);
        } else {
            m.windowHtml = preview::EditableWindowHtml(after, f.codePage, &diagnoses, *fonts_, measure_, f.section);
        }
    }
    for (const preview::WidthDiagnosis& d : diagnoses)
        if (UpperAsciiCopy(d.key) == upper) {
            m.verdict = d.verdict == preview::WidthVerdict::Overflow ? "overflow" : "crowded";
            m.needed = d.needed;
            m.room = d.room;
            m.lines = d.lines;
            m.reason = Utf8(d.reason);
            return m;
        }
    // It fits, or is not measured: which control and how wide.
    m.verdict = "unmeasured";
    // Stands for every early return below; it is replaced only once a control with a measurable
    // width is found.
    m.reason = "not measured: hints, menu items, tabs, the title bar and the items of list and combo boxes have no fixed width";
    const std::size_t dot = upper.rfind('.');
    if (dot == std::string::npos) return m;
    const std::string name = upper.substr(0, dot), property = upper.substr(dot + 1);
    int item = -1;
    // Keys count items from 1, the list from 0: "ITEM3" gives 2. An item of -1 means the caption.
    if (property.starts_with("ITEM") && property.size() > 4) item = std::atoi(property.c_str() + 4) - 1;
    else if (property != "CAPTION") return m;
    for (const preview::Component& c : after.components) {
        if (UpperAsciiCopy(c.name) != name) continue;
        const int room = preview::TextRoom(c, item);
        // Negative room means there is no fixed width to compare with. The item is checked against
        // the list before it is used as an index.
        if (room < 0 || (item >= 0 && item >= static_cast<int>(c.items.size()))) return m;
        const std::string& text = item >= 0 ? c.items[item] : c.caption;
        m.verdict = "fits";
        // Wrapped text has no single width to give. No diagnosis was found for it above, so it
        // fits.
        if (c.wordWrap) {
            m.reason = "fits its lines";
            m.lines = true;
            return m;
        }
        // A memo shows an ampersand as text, so it is measured as it stands; elsewhere accelerator
        // marks take no width and are removed first.
        m.needed = preview::WidestLine(measure_, c.font,
                                       c.kind == preview::ControlKind::Memo ? text : preview::WithoutAccelerators(text));
        // A text exactly as wide as the room does not overflow: with a room of 80, 81 overflows,
        // while 80 leaves 0 to compare with the slack.
        m.room = room;
        // The width diagnosis's own measures, for a text it does not
        // diagnose (the form's own).
        if (m.needed > m.room)
            m.verdict = "overflow";
        else if (m.room - m.needed < preview::kCrowdedSlack)
            m.verdict = "crowded";
        m.reason = "needs " + std::to_string(m.needed) + " px, the control gives " + std::to_string(m.room) + " px";
        return m;
    }
    return m;
}

// Keeps the value in memory only; a second call for the same text replaces the first. The form's
// text is stored along with it, because Save records it as the source the translation was made
// from.
bool EditSession::Accept(std::size_t form, const std::string& keyUtf8, const std::string& valueUtf8, Refusal& refusal) {
    if (form >= forms_.size()) return false;
    const FormInfo& f = forms_[form];
    const EditableText* t = FindText(f, keyUtf8);
    if (!t) {
        refusal.message = "the form has no such text";
        return false;
    }
    std::optional<std::string> value = ValueFromPage(valueUtf8, refusal);
    if (!value) return false;
    edits_[KeyOf(f.section, t->key)] = Edit{f.section, t->key, *value, t->formText};
    return true;
}

// True only if there was an edit to drop; the file's value then applies again.
bool EditSession::Revert(std::size_t form, const std::string& keyUtf8) {
    if (form >= forms_.size()) return false;
    const EditableText* t = FindText(forms_[form], keyUtf8);
    return t && edits_.erase(KeyOf(forms_[form].section, t->key)) > 0;
}

// A change on disk is reported in the outcome, other failures as exceptions. Either way the edits
// are kept, since they are cleared only after the commit.
SaveOutcome EditSession::Save() {
    SaveOutcome outcome;
    platform::FileSystem& files = platform::NativeFileSystem();
    // Nothing overwritten unseen: the file must still be the one read.
    const bool existsNow = files.FileExists(languageFile_);
    if (existsNow != existed_) {
        outcome.changedOnDisk = true;
    } else if (existed_) {
        platform::FileIdentity now;
        // Compares contents only. The identity read at loading goes to BeginReplacement, so that a
        // change between this check and the commit can be reported as EFileChanged.
        if (ReadWithIdentity(languageFile_, now) != bytes_) outcome.changedOnDisk = true;
    }
    if (outcome.changedOnDisk) {
        outcome.message = "The language file " + languageFile_ +
                          (existed_ ? " was changed on disk since it was read" : " was created by another program") +
                          ": nothing was saved. Reload it (your unsaved edits are dropped), or keep editing.";
        return outcome;
    }
    std::vector<EntryRewrite> rewrites;
    for (const auto& [k, e] : edits_) {
        EntryRewrite& r = rewrites.emplace_back();
        const engine::LanguageFile::Entry* entry = language_.FindEntry(e.section, e.key);
        r.line = entry ? entry->line : 0;
        r.section = Utf8(e.section);
        r.key = Utf8(e.key);
        r.value = Utf8(e.value);
        if (!entry)
            for (const engine::LanguageFile::Section& s : language_.Sections())
                if (UpperAsciiCopy(s.name) == k.first) {
                    r.sectionLine = s.line;
                    break;
                }
        // The source is recorded only where the form's text could itself stand as a value in the
        // file; otherwise it is left out and the translation is still saved.
        if (e.formText && engine::WhyNotAnIniValue(*e.formText).empty()) r.source = Utf8(*e.formText);
        // Accepted as the form's own text: on purpose, not still to do.
        r.kept = e.formText && e.value == *e.formText;
    }
    // Built from the bytes read at loading, because the line numbers in the rewrites refer to
    // those.
    const std::string bytes = RewriteLanguageFile(bytes_, encoding_, codePage_, rewrites);
    try {
        // A new file goes in as a replacement does: written beside, flushed,
        // put in place.
        std::unique_ptr<platform::Replacement> r =
            existed_ ? files.BeginReplacement(languageFile_, identity_) : files.BeginNewFile(languageFile_);
        r->Write(bytes);
        r->Commit();
    } catch (const EFileChanged&) {
        outcome.changedOnDisk = true;
        outcome.message = "The language file " + languageFile_ +
                          " was changed on disk while it was saved: nothing was saved. Reload it, or keep editing.";
        return outcome;
    }
    outcome.saved = true;
    outcome.entries = static_cast<int>(edits_.size());
    outcome.message = "Saved " + std::to_string(outcome.entries) + (outcome.entries == 1 ? " entry" : " entries") +
                      " to " + languageFile_;
    // Read and walked again, as check would now: the findings are those of
    // the file saved.
    edits_.clear();
    open_ = {};
    Load();
    return outcome;
}

// A missing fonts folder sets ec and gives an empty walk, so the answer is the same as for an
// unknown name.
std::optional<std::string> EditSession::FontFile(const std::string& name) {
    std::error_code ec;
    // The name is compared with the files the drawing put there, never
    // used to make a path.
    for (const auto& entry : std::filesystem::directory_iterator(workFolder_ / "fonts", ec)) {
        if (entry.path().filename().string() != name || !entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return std::nullopt;
}

}  // namespace vsk::editor
