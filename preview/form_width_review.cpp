#include "preview/form_width_review.h"

#include "engine/ascii_case.h"
#include "engine/translation_review.h"
#include "formfile/form_file_to_text.h"
#include "preview/form_layout.h"
#include "preview/form_text_tree.h"
#include "preview/width_diagnosis.h"

namespace vsk::preview {

std::vector<engine::Finding> ReviewFormWidths(const engine::TranslatedForm& form, TextMeasure& measure) {
    const FormLayout before =
        LayOutForm(ReadFormTextTree(formfile::FormFileToText(form.original)), form.codePage, &measure);
    const FormLayout after =
        LayOutForm(ReadFormTextTree(formfile::FormFileToText(form.translated)), form.codePage, &measure);
    const std::vector<WidthDiagnosis> found = DiagnoseWidths(before, after, measure);
    return WidthFindings(form.section, found, [&](const std::string& key) {
        const std::string upper = engine::UpperAsciiCopy(key);
        for (const engine::LookedUpText& t : form.texts)
            if (t.entry && engine::UpperAsciiCopy(t.key) == upper) return t.entry->line;
        return 0;
    });
}

}  // namespace vsk::preview
