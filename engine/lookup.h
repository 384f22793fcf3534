#pragma once
// The lookup: how the scanner obtains translations. The scanner asks a TextLookup, so
// that a caller can watch or replace every lookup (a dry run, a report of
// missing texts) without touching the scanner.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/entry_marks.h"

namespace vsk::engine {

class EarlierTranslations;

class LanguageFile;

// The answer that means "no translation": the caller keeps the line it read.
inline constexpr std::string_view kNoTranslation = "#0";

// Inserts "#39'" after every apostrophe, so that the value can stand between
// two apostrophes in the text form and still read back as itself.
std::string EscapeApostrophes(std::string_view value);

class TextLookup {
public:
    virtual ~TextLookup() = default;
    // Exactly kNoTranslation when there is none; otherwise the translation,
    // escaped for being placed between two apostrophes. The answer stays
    // valid until the next lookup: a lookup answers from its own storage, so
    // that the scanner's path through every Caption and Hint makes no copy.
    // `currentText` is the part of the form's text that a translation would
    // replace, as the text form writes it (quoted runs and character codes:
    // "'It'#39's'"); a lookup that only translates ignores it, one that lists
    // the form's texts (a language-file template) needs it.
    virtual std::string_view LookupTranslation(const std::string& formName, const std::string& key,
                                               std::string_view currentText) = 0;
};

// A translation a lookup did not give because it is to review: made for
// another text than the form's now, or marked fuzzy (entry_marks.h).
struct HeldBackTranslation {
    std::string section;  // as the form names it
    std::string key;
    int line = 0;  // of the entry in the language file
    ReviewReason why = ReviewReason::SourceChanged;
};

// The lookup in a language file: the section is the form's name. A
// translation to review is held back, as gettext's msgfmt leaves fuzzy
// entries out: the form keeps its own text there, as when there is no entry,
// so that no window offers a text made for another one (a list item that
// moved, a caption that changed). `useChanged` gives them as well, as a run
// did before it told them apart.
class LanguageFileLookup final : public TextLookup {
public:
    explicit LanguageFileLookup(const LanguageFile& file, bool useChanged = false)
        : file_(file), useChanged_(useChanged) {}
    std::string_view LookupTranslation(const std::string& formName, const std::string& key,
                                       std::string_view currentText) override;
    // The translations held back since the last call, in lookup order.
    std::vector<HeldBackTranslation> TakeHeldBack();
    // The folder's other language files, asked where a form's text is not
    // the recorded source: one of their translations of it is no change of
    // the source (earlier_translations.h). Null: not asked.
    void SetEarlierTranslations(EarlierTranslations* earlier) { earlier_ = earlier; }

private:
    bool TranslatedBefore(const EntryMarks* marks, std::string_view value, const std::optional<std::string>& formText,
                          std::string_view section, std::string_view key);

    const LanguageFile& file_;
    const bool useChanged_;
    std::string escaped_;  // the last answer that needed escaping
    std::vector<HeldBackTranslation> heldBack_;
    EarlierTranslations* earlier_ = nullptr;
};

}  // namespace vsk::engine
