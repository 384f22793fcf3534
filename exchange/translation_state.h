#pragma once
// Where a language file's entry stands for the translator, in the terms the
// exchange formats use (gettext's translated, fuzzy, untranslated and
// obsolete, and the form's text kept on purpose): read from the entry's
// marks, and written back as the marks a template writes. The one place that
// ties the exchange formats to how a language file marks its entries.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/language_file.h"

namespace vsk::exchange {

enum class TranslationState {
    Translated,
    ToReview,      // made for another text, or carried by its text: gettext's fuzzy
    Untranslated,  // still the form's text, as the template offered it
    Kept,          // the form's text kept on purpose: translated, as the tools count it
    Obsolete,      // no form looks the key up any more
};

struct EntryState {
    TranslationState state = TranslationState::Untranslated;
    // For ToReview: the form's text the translation was made for, where known.
    std::optional<std::string> previousSource;
    // The translator's own comment lines, without their ";" (PO's "# ").
    std::vector<std::string> comments;
};

// The state of `entry` (null: the file has no entry for the key) of `file`,
// whose form text is now `formText` (bytes of the code page).
EntryState StateOf(const engine::LanguageFile& file, const engine::LanguageFile::Entry* entry,
                   std::string_view formText);

// The lines of a language file (text in the code page, CR LF) that give the
// key `value` in `state`, so that a template made from them carries it as
// such: the translator's comments, the marks and the entry.
std::string EntryLines(std::string_view key, std::string_view formText, std::string_view value,
                       const EntryState& state);

}  // namespace vsk::exchange
