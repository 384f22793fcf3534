#include "engine/lookup.h"

#include "engine/earlier_translations.h"
#include "engine/text_form_value.h"
#include "language/language_file.h"

namespace vsk::engine {

namespace {

// EscapeApostrophes into `out`, whose storage is reused.
void AssignEscaped(std::string& out, std::string_view value) {
    out.clear();
    std::size_t from = 0;
    for (std::size_t quote; (quote = value.find('\'', from)) != std::string_view::npos; from = quote + 1) {
        out.append(value.substr(from, quote + 1 - from));
        out.append("#39'");
    }
    out.append(value.substr(from));
}

}  // namespace

std::string EscapeApostrophes(std::string_view value) {
    std::string out;
    AssignEscaped(out, value);
    return out;
}

std::string_view LanguageFileLookup::LookupTranslation(const std::string& formName, const std::string& key,
                                                       std::string_view currentText) {
    const LanguageFile::Entry* entry = file_.FindEntry(formName, key);
    if (entry == nullptr || !entry->hasValue) return kNoTranslation;
    const std::string_view* value = &entry->value;
    if (*value == kNoTranslation) return kNoTranslation;
    // Only a file that marks its entries can hold one back: a file without
    // marks is looked up as it always was, at no cost.
    if (file_.MarksEntries() && !useChanged_)
        if (const EntryMarks* marks = file_.Marks(*entry)) {
            const std::optional<std::string> formText = DecodeTextValue(currentText);
            ReviewReason why = ReviewReason::None;
            if (StateOf(marks, *value, formText, &why) == EntryState::ToReview &&
                !TranslatedBefore(marks, *value, formText, formName, key)) {
                heldBack_.push_back({formName, key, entry->line, why});
                return kNoTranslation;
            }
        }
    // Most texts hold no apostrophe and are answered where the file keeps them.
    if (value->find('\'') == std::string::npos) return *value;
    AssignEscaped(escaped_, *value);
    return escaped_;
}

// A form that holds this very translation already, or another language
// file's translation of the recorded source, was translated before: its
// text is no new source, and the entry is no out-of-date one. A translation
// marked fuzzy is the translator's to accept, whatever the form holds.
bool LanguageFileLookup::TranslatedBefore(const EntryMarks* marks, std::string_view value,
                                          const std::optional<std::string>& formText, std::string_view section,
                                          std::string_view key) {
    if (!formText || marks->fuzzy || marks->previous || !marks->source) return false;
    if (*formText == value) return true;
    return earlier_ && earlier_->IsTranslationOf(section, key, *marks->source, *formText);
}

std::vector<HeldBackTranslation> LanguageFileLookup::TakeHeldBack() {
    std::vector<HeldBackTranslation> held;
    held.swap(heldBack_);
    return held;
}

}  // namespace vsk::engine
