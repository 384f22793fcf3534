/*
 * Lays out a form with its original and its translated texts and turns the diagnosed width
 * problems into findings. Line numbers come from EntryLines, a map filled once per form.
 * EntryLineOf gives the same answers by going through the texts for one key.
 */
#include "preview/form_width_review.h"

#include <algorithm>

#include "language/ascii_case.h"
#include "review/translation_review.h"
#include "formfile/form_file_to_text.h"
#include "preview/form_layout.h"
#include "preview/form_text_tree.h"
#include "preview/width_diagnosis.h"

namespace vsk::preview {

std::vector<engine::Finding> ReviewFormWidths(const engine::TranslatedForm& form, TextMeasure& measure) {
    // No text changed, or the run stops before the form is translated.
    if (form.original == form.translated || !form.stop.empty()) return {};
    const FormLayout before =
        LayOutForm(ReadFormTextTree(formfile::FormFileToText(form.original)), form.codePage, &measure);
    // Laid out with the same code page and measure as the original, so a difference between the
    // two comes from the form alone.
    const FormLayout after =
        LayOutForm(ReadFormTextTree(formfile::FormFileToText(form.translated)), form.codePage, &measure);
    const std::vector<WidthDiagnosis> found = DiagnoseWidths(before, after, measure);
    return WidthFindings(form.section, found, EntryLines(form.texts));
}

// Sizes are compared first because std::equal reads as many characters of `key` as t.key has.
int EntryLineOf(const std::vector<engine::LookedUpText>& texts, std::string_view key) {
    for (const engine::LookedUpText& t : texts)
        if (t.entry && t.key.size() == key.size() &&
            std::equal(t.key.begin(), t.key.end(), key.begin(),
                       [](char a, char b) { return engine::UpperAscii(a) == engine::UpperAscii(b); }))
            return t.entry->line;
    return 0;
}

EntryLines::EntryLines(const std::vector<engine::LookedUpText>& texts) {
    for (const engine::LookedUpText& t : texts)
        if (t.entry) lines_.emplace(engine::UpperAsciiCopy(t.key), t.entry->line);
}

int EntryLines::operator()(std::string_view key) const {
    auto it = lines_.find(engine::UpperAsciiCopy(key));
    return it == lines_.end() ? 0 : it->second;
}

}  // namespace vsk::preview
