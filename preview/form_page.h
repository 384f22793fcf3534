#pragma once
// One form's page of the preview: the window as the form describes it,
// original and translated side by side at 96 pixels per inch, its controls
// in their classic Windows look, the texts the width diagnosis finds too
// wide cut where the window cuts them and marked, then the findings, the
// main menu's items and the sheets not shown. The pictures need no script;
// a short one only writes the drawn boxes into the document for tests.
#include <string>
#include <vector>

#include "review/translation_report.h"
#include "preview/form_layout.h"
#include "preview/page_fonts.h"
#include "preview/width_diagnosis.h"

namespace vsk::preview {

struct FormPage {
    std::string path;     // the form file, UTF-8 as the system gives it
    std::string section;  // in the form's code page
    engine::CodePage codePage = engine::CodePage::Windows1252;
    const FormLayout* original = nullptr;
    const FormLayout* translated = nullptr;
    const std::vector<WidthDiagnosis>* diagnoses = nullptr;  // about `translated`
    const std::vector<engine::Finding>* findings = nullptr;  // all about the form, widths included
    int textsTranslated = 0;
    std::string indexUrl;  // back to the index
    std::string styleUrl;  // the shared style sheet and the fonts' one
    std::string fontsUrl;
};

std::string FormPageHtml(const FormPage& page, PageFonts& fonts, TextMeasure& measure);

// One window drawn as HTML: `diagnoses` marks texts (null for none). Each
// control carries data-box="left,top,width,height" in the client area.
std::string WindowHtml(const FormLayout& layout, engine::CodePage codePage, const std::vector<WidthDiagnosis>* diagnoses,
                       PageFonts& fonts, TextMeasure& measure);

// The same window for an editor: every text a language file can translate
// (captions, the items of radio groups, lists and memos, the tabs, the
// title bar) carries data-vsk-section="`section`" and data-vsk-key="KEY"
// (as the language file spells them: "Button1.Caption", "ListBox1.Item2").
std::string EditableWindowHtml(const FormLayout& layout, engine::CodePage codePage,
                               const std::vector<WidthDiagnosis>* diagnoses, PageFonts& fonts, TextMeasure& measure,
                               const std::string& section);

// One control of that window with the controls on it, drawn as
// EditableWindowHtml draws it there: an editor redraws the control whose
// text is being typed alone. `component` is its index in `layout`.
std::string EditableControlHtml(const FormLayout& layout, engine::CodePage codePage,
                                const std::vector<WidthDiagnosis>* diagnoses, PageFonts& fonts, TextMeasure& measure,
                                const std::string& section, int component);

// The script that writes each drawn box (data-drawn) and each marked text's
// drawn and visible width (data-scroll="drawn,visible") into the page.
extern const char* const kMeasureScript;
// The classic look.
extern const char* const kPreviewStyle;

}  // namespace vsk::preview
