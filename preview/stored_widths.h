#pragma once
// The widths a form stores for its AutoSize labels, against the widths this
// measurement gives. The class library sizes such a label to its caption
// when the designer saves the form, so its Width is what the designer's
// Windows measured for that text in that font: a record of real Windows
// that nobody here made, to hold the measurement to.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "preview/form_text_tree.h"
#include "preview/text_measure.h"

namespace vsk::preview {

struct StoredLabelWidth {
    std::string label;  // its name
    FontSpec font;      // its code page that of its text, as its character set or its characters tell
    std::string text;   // as drawn (accelerator marks gone where they are marks)
    int stored = 0, measured = 0;
};

// The AutoSize labels of a form that keep the width their caption took: a
// label not word-wrapped, not aligned, with a caption, in a form made at 96
// pixels per inch (at another resolution the width is the designer's
// pixels), in a character set of a code page measured here (a Chinese
// form's labels are drawn in another font, and left out).
std::vector<StoredLabelWidth> StoredLabelWidths(const FormObject& form, TextMeasure& measure);

// "MS Sans Serif 8", "Tahoma 8 bold", "Arial 14": the group a label's font
// is counted in (points at 96 dpi where the form gives the em height).
std::string FontGroupName(const FontSpec& font);

struct StoredWidthAgreement {
    int labels = 0, equal = 0, narrower = 0, wider = 0;  // measured against stored
    int Percent() const { return labels ? (equal * 100 + labels / 2) / labels : 0; }
};

// Per font group, how many labels measure as wide as they store.
std::map<std::string, StoredWidthAgreement> AgreementByFont(const std::vector<StoredLabelWidth>& labels);

}  // namespace vsk::preview
