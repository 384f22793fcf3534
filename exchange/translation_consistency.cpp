#include "exchange/translation_consistency.h"

#include "exchange/translation_memory.h"
#include "language/code_page_utf8.h"
#include "review/dry_run.h"
#include "review/text_marks.h"
#include "review/translation_review.h"

namespace vsk::exchange {

std::vector<engine::Finding> ConsistencyReview::Review(const engine::TranslatedForm& form) {
    std::vector<engine::Finding> findings;
    auto utf8 = [&](std::string_view text) { return engine::CodePageToUtf8(engine::ShortText(text), form.codePage); };
    for (const engine::LookedUpText& t : form.texts) {
        if (!t.translated || !t.entry || !t.entry->hasValue || !t.formText || t.formText->empty()) continue;
        const std::string translation(t.entry->value);
        const std::string what = "\"" + utf8(*t.formText) + "\" is translated \"" + utf8(translation) + "\" here";
        auto [first, fresh] = first_.try_emplace(*t.formText, First{translation, form.section, t.key, t.entry->line});
        if (!fresh && first->second.translation != translation) {
            findings.push_back({engine::FindingKind::TranslatedTwoWays, form.section, t.key, t.entry->line,
                                what + " and \"" + utf8(first->second.translation) + "\" at [" +
                                    engine::CodePageToUtf8(first->second.section, form.codePage) + "] " +
                                    engine::CodePageToUtf8(first->second.key, form.codePage) + " (line " +
                                    std::to_string(first->second.line) + ")"});
            continue;
        }
        if (!memory_) continue;
        for (const MemoryMatch& m : memory_->Find(*t.formText, 100, 3))
            if (m.unit->translation != translation) {
                findings.push_back({engine::FindingKind::TranslatedTwoWays, form.section, t.key, t.entry->line,
                                    what + " and \"" + utf8(m.unit->translation) + "\" in the memory " + m.unit->origin});
                break;
            }
    }
    return findings;
}

}  // namespace vsk::exchange
