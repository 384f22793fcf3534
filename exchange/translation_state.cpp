/*
 * Converts between the marks on a language file entry and the state the exchange formats use, in
 * both directions. StateOf reads an entry's value, marks and comments into an EntryState.
 * EntryLines builds marks from such a state and writes them ahead of the key's own line, putting
 * back the comment prefix that StateOf took off.
 */
#include "exchange/translation_state.h"

#include "language/entry_marks.h"
#include "engine/lookup.h"
#include "review/language_template.h"

namespace vsk::exchange {

EntryState StateOf(const engine::LanguageFile& file, const engine::LanguageFile::Entry* entry,
                   std::string_view formText) {
    if (!entry || !entry->hasValue) return {};
    const engine::EntryMarks* marks = file.Marks(*entry);
    EntryState out;
    // "#0" keeps the form's text: on purpose, as ";~ kept" says it.
    if (entry->value == engine::kNoTranslation) out.state = TranslationState::Kept;
    if (marks)
        for (const std::string& c : marks->comments) {
            // Only one ";" and one space are removed, so deeper indentation stays part of the
            // comment.
            std::string_view line = c;
            if (line.starts_with(";")) line.remove_prefix(1);
            if (line.starts_with(" ")) line.remove_prefix(1);
            out.comments.emplace_back(line);
        }
    // Returning only after the loop keeps the comments of a "#0" entry, while its marks no longer
    // decide its state.
    if (out.state == TranslationState::Kept) return out;
    switch (engine::StateOf(marks, entry->value, std::string(formText))) {
        case engine::EntryState::Translated: out.state = TranslationState::Translated; break;
        case engine::EntryState::Kept: out.state = TranslationState::Kept; break;
        case engine::EntryState::StillToTranslate:
        case engine::EntryState::Obsolete: out.state = TranslationState::Untranslated; break;
        case engine::EntryState::ToReview:
            out.state = TranslationState::ToReview;
            // An explicitly recorded previous text wins over the recorded source. Where the only
            // source equals the form's text, previousSource stays empty, as nothing shows an older
            // text.
            if (marks && marks->previous)
                out.previousSource = *marks->previous;
            else if (marks && marks->source && *marks->source != formText)
                out.previousSource = *marks->source;
            break;
    }
    return out;
}

std::string EntryLines(std::string_view key, std::string_view formText, std::string_view value,
                       const EntryState& state) {
    engine::EntryMarks marks;
    for (const std::string& c : state.comments) marks.comments.push_back(c.empty() ? ";" : "; " + c);
    // A form text that cannot stand on a language file line is left unrecorded.
    if (engine::WhyNotAnIniValue(formText).empty()) marks.source = std::string(formText);
    switch (state.state) {
        case TranslationState::ToReview:
            marks.fuzzy = true;
            if (state.previousSource && *state.previousSource != formText) {
                // As template --from marks a translation whose text changed.
                marks.fuzzyNote = engine::kSourceChangedNote;
                marks.previous = *state.previousSource;
            }
            break;
        // Kept and Untranslated both write the form's text, whatever value the caller passed.
        case TranslationState::Kept:
            marks.kept = true;
            value = formText;
            break;
        case TranslationState::Untranslated: value = formText; break;
        default: break;
    }
    return engine::MarkLines(marks) + std::string(key) + "=" + engine::IniValue(value) + "\r\n";
}

}  // namespace vsk::exchange
