/*
 * Compares the translated texts of a form with the exact matches a translation memory holds for
 * them, and reports at most one Inconsistent finding per text.
 */
#include "exchange/translation_consistency.h"

#include "exchange/translation_memory.h"
#include "language/code_page_utf8.h"
#include "review/dry_run.h"
#include "review/text_marks.h"
#include "review/translation_review.h"

namespace vsk::exchange {

std::vector<engine::Finding> ConsistencyReview::Review(const engine::TranslatedForm& form) const {
    std::vector<engine::Finding> findings;
    // In the code page, as the report decodes a finding's texts.
    auto shown = [](std::string_view text) { return engine::ShortText(text); };
    for (const engine::LookedUpText& t : form.texts) {
        if (!t.translated || !t.entry || !t.entry->hasValue || !t.formText || t.formText->empty()) continue;
        const std::string translation(t.entry->value);
        // MatchScore gives 100 only to identical bytes, so near matches stay out. Find returns up
        // to three distinct translations here, so a later one can differ although the first agrees
        // with the form's.
        for (const MemoryMatch& m : memory_.Find(*t.formText, 100, 3))
            if (m.unit->translation != translation) {
                findings.push_back({engine::FindingKind::Inconsistent, form.section, t.key, t.entry->line,
                                    "\"" + shown(*t.formText) + "\" is translated \"" + shown(translation) +
                                        "\" here and \"" + shown(m.unit->translation) + "\" in the memory " +
                                        m.unit->origin});
                break;
            }
    }
    return findings;
}

}  // namespace vsk::exchange
