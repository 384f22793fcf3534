#pragma once
// What `vsktrans edit` works on: one language file and the forms below one
// folder, read as `check` reads them, and the translator's edits, held in
// memory until saved. Everything the page asks for is answered here, by a
// form's index in the list and a key as the language file spells it; no
// text from the page is ever used as a path. The page's texts are UTF-8; the
// forms' and the language file's texts are bytes of the forms' code page.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "language/code_page.h"
#include "language/language_file.h"
#include "language/language_file_text.h"
#include "review/translation_report.h"
#include "platform/file_system.h"
#include "preview/form_layout.h"
#include "preview/page_fonts.h"
#include "preview/text_measure.h"

namespace vsk::editor {

struct EditSettings {
    std::optional<engine::CodePage> codePage;
    std::optional<engine::NamedEncoding> encoding;
};

// One text of a form that a language file can translate.
struct EditableText {
    std::string key;                       // as the run looks it up
    std::optional<std::string> formText;   // the form's own text; nothing when it is no plain string
    bool hasEntry = false;                 // the language file answers it
    int line = 0;                          // of its entry
    std::string value;                     // the entry's value
    std::optional<std::string> source;     // the entry's recorded source
    std::string state;                     // as check counts it: "translated", "toReview", ...
};

struct FormInfo {
    std::string path;   // as walked
    std::string shown;  // below the folder
    std::string section;
    engine::CodePage codePage = engine::CodePage::Windows1252;
    std::string stop;   // why the run would stop here; empty when it goes on
    std::vector<EditableText> texts;
    std::vector<engine::Finding> findings;
};

// The answer to one keystroke: the translated window drawn anew and the
// verdict on the text in hand.
struct Measured {
    // The control whose text is typed, drawn anew (with the controls on
    // it), and its name in the window's data-name; or, where that control
    // is not one drawn alone (the title bar, a hint, a name two controls
    // share), the whole window.
    std::string controlHtml, controlName;
    std::string windowHtml;
    std::string verdict;  // "overflow", "crowded", "fits" or "unmeasured"
    int needed = 0, room = 0;
    bool lines = false;
    std::string reason;   // UTF-8
};

// A value the language file cannot take: the character its code page lacks,
// a line break, ... (UTF-8 message).
struct Refusal {
    std::string message;
};

struct SaveOutcome {
    bool saved = false;
    bool changedOnDisk = false;  // refused: the file is not the one read
    std::string message;         // UTF-8
    int entries = 0;
};

class EditSession {
public:
    // Reads the language file (a missing one: a template of the folder in
    // its place, saved only when the user saves) and walks the forms.
    // Raises as `check` refuses: EEncodingError for text no form can take,
    // EFOpenError for a file that cannot be read.
    EditSession(std::string languageFile, std::string folder, const EditSettings& settings,
                preview::TextMeasure& measure, std::filesystem::path workFolder);
    ~EditSession();

    // Reads everything again, dropping the edits.
    void Reload();

    bool StartedFromTemplate() const { return !existed_; }
    const std::string& LanguageFilePath() const { return languageFile_; }
    std::string ReadingText() const;  // "UTF-8, converted to Windows-1252"
    const std::vector<FormInfo>& Forms() const { return forms_; }
    engine::CodePage CodePage() const { return codePage_; }

    // JSON documents for the page (UTF-8).
    std::string FormsJson();
    // The form's windows, original and translated (every translatable text
    // marked with its section and key), and its texts. Nothing for an index
    // that is no form's.
    std::optional<std::string> FormJson(std::size_t form);
    // The translated window with `valueUtf8` for `key` (the other edits
    // too), and the verdict on it; a Refusal for a value the file cannot
    // hold; nothing for an unknown form or key.
    std::optional<Measured> Measure(std::size_t form, const std::string& keyUtf8, const std::string& valueUtf8,
                                    Refusal& refusal);
    // Takes `valueUtf8` as the key's translation (unsaved).
    bool Accept(std::size_t form, const std::string& keyUtf8, const std::string& valueUtf8, Refusal& refusal);
    // Drops the unsaved edit of a key.
    bool Revert(std::size_t form, const std::string& keyUtf8);
    int UnsavedEdits() const { return static_cast<int>(edits_.size()); }

    // Writes the language file in place (a new file beside it, flushed, put
    // in its place), or refuses when it changed on disk since it was read.
    SaveOutcome Save();

    // The font files the drawings named, by name, for serving.
    std::optional<std::string> FontFile(const std::string& name);
    std::string FontFaces() const { return fonts_->FontFaces(); }

    // The form's windows as FormJson draws them, for the benchmark.
    const FormInfo* Form(std::size_t form) const { return form < forms_.size() ? &forms_[form] : nullptr; }

private:
    struct Edit {
        std::string section, key;  // as the form spells them (code page)
        std::string value;         // code page
        std::optional<std::string> formText;
    };
    struct OpenForm {
        std::size_t index = static_cast<std::size_t>(-1);
        std::string originalText;  // the form's text form
        preview::FormLayout original;
    };

    void Load();
    void RefreshTexts();
    const EditableText* FindText(const FormInfo& form, const std::string& key) const;
    // UTF-8 to the code page, or a Refusal.
    std::optional<std::string> ValueFromPage(const std::string& utf8, Refusal& refusal) const;
    OpenForm& Opened(std::size_t form);
    preview::FormLayout TranslatedLayout(std::size_t form, const Edit* inHand, std::string& translatedText);
    std::string Utf8(std::string_view text) const;
    std::string TextJson(const FormInfo& form, const EditableText& t) const;

    std::string languageFile_, folder_;
    EditSettings settings_;
    preview::TextMeasure& measure_;
    std::filesystem::path workFolder_;  // private: the fonts, a template's copy for the walk
    std::vector<std::string> lineTexts_;
    std::unique_ptr<preview::PageFonts> fonts_;

    bool existed_ = true;
    std::string bytes_;  // the language file as read (or the template)
    platform::FileIdentity identity_;
    engine::TextEncoding encoding_ = engine::TextEncoding::CodePageBytes;
    engine::CodePage codePage_ = engine::CodePage::Windows1252;
    engine::LanguageFile language_;
    std::string reading_;

    std::vector<FormInfo> forms_;
    std::map<std::pair<std::string, std::string>, Edit> edits_;  // by section and key, upper case
    OpenForm open_;
};

}  // namespace vsk::editor
