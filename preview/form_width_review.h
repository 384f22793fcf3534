#pragma once
// The width diagnoses of one translated form as findings of the check
// report: the one call `check` makes into the drawing layer.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "review/dry_run.h"
#include "review/translation_report.h"
#include "preview/text_measure.h"

namespace vsk::preview {

// Overflow and crowded findings for the texts the translation changed, each
// with its key, the line of its entry and the widths in pixels. Exceptions
// of reading either form file pass through.
std::vector<engine::Finding> ReviewFormWidths(const engine::TranslatedForm& form, TextMeasure& measure);

// The line of the language-file entry that answered `key` (ASCII letter
// case ignored); 0 when no entry did.
int EntryLineOf(const std::vector<engine::LookedUpText>& texts, std::string_view key);

// The same for many keys of one form: the texts are gone through once, so
// that a form of many findings takes time in proportion to them.
class EntryLines {
public:
    explicit EntryLines(const std::vector<engine::LookedUpText>& texts);
    int operator()(std::string_view key) const;

private:
    std::map<std::string, int, std::less<>> lines_;  // by upper-cased key: the first text's
};

}  // namespace vsk::preview
