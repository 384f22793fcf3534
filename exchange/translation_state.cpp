#include "exchange/translation_state.h"

#include "review/language_template.h"
#include "engine/lookup.h"

namespace vsk::exchange {

EntryState StateOf(const engine::LanguageFile& file, const engine::LanguageFile::Entry* entry,
                   std::string_view formText) {
    if (!entry || !entry->hasValue || entry->value == engine::kNoTranslation) return {};
    const std::optional<std::string_view> source = file.RecordedSource(*entry);
    // A value that is still its source was never translated; without a
    // recorded source, one that is the form's text is taken so too, as the
    // template takes it.
    if (source ? entry->value == *source : entry->value == formText) return {};
    if (source && *source != formText) return {TranslationState::ToReview, std::string(*source)};
    return {TranslationState::Translated, std::nullopt};
}

std::string EntryLines(std::string_view key, std::string_view formText, std::string_view value,
                       const EntryState& state) {
    std::string out;
    std::string_view source = formText;
    if (state.state == TranslationState::ToReview && state.previousSource) source = *state.previousSource;
    if (state.state == TranslationState::Untranslated) value = formText;
    if (engine::WhyNotAnIniValue(source).empty())
        out += ";~ " + std::string(engine::kSourceComment) + " " + engine::IniValue(source) + "\r\n";
    out += std::string(key) + "=" + engine::IniValue(value) + "\r\n";
    return out;
}

}  // namespace vsk::exchange
