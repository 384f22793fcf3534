#include "preview/stored_widths.h"

#include <algorithm>

#include "language/ascii_case.h"
#include "preview/form_layout.h"

namespace vsk::preview {
namespace {

constexpr engine::CodePage kCodePages[] = {engine::CodePage::Windows1252, engine::CodePage::Windows1251,
                                           engine::CodePage::Windows1250};

// The code page a character set names; nullopt for one measured nowhere
// here, and for the default, which is the designer's system's.
std::optional<engine::CodePage> CodePageOfCharset(int charset) {
    switch (charset) {
        case 0: return engine::CodePage::Windows1252;
        case 204: return engine::CodePage::Windows1251;
        case 238: return engine::CodePage::Windows1250;
        default: return std::nullopt;
    }
}

std::size_t Unheld(std::string_view text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '?')); }

}  // namespace

std::string FontGroupName(const FontSpec& font) {
    std::string name = font.name;
    if (font.height < 0) {
        // The em height in pixels at 96 dpi back to the points the designer chose.
        name += " " + std::to_string((-font.height * 72 + 48) / 96);
    } else {
        name += " cell " + std::to_string(font.height) + " px";
    }
    if (font.bold) name += " bold";
    if (font.italic) name += " italic";
    return name;
}

std::vector<StoredLabelWidth> StoredLabelWidths(const FormObject& form, TextMeasure& measure) {
    std::vector<StoredLabelWidth> out;
    if (const FormProperty* ppi = form.Find("PixelsPerInch"); ppi && ppi->value != "96") return out;
    // The layout with the stored sizes, once for each code page: a wide
    // caption is the text of the one that holds its characters.
    std::vector<FormLayout> layouts;
    for (engine::CodePage cp : kCodePages) layouts.push_back(LayOutForm(form, cp, nullptr));
    const FormLayout& first = layouts.front();
    for (std::size_t i = 0; i < first.components.size(); ++i) {
        const Component& c = first.components[i];
        if (engine::UpperAsciiCopy(c.className) != "TLABEL" || !c.autoSize || c.wordWrap || c.align != Align::None ||
            c.caption.empty() || c.name.empty())
            continue;
        std::optional<engine::CodePage> cp = CodePageOfCharset(c.charset);
        // Another character set draws with another font (a Chinese one
        // stands in for MS Sans Serif): not measured here.
        if (!cp && c.charset != 1) continue;
        std::size_t best = 0;
        if (!cp) {
            // The default character set is the designer's system's: a wide
            // caption's characters tell which; bytes beyond ASCII in a byte
            // string are taken as a Western system's.
            for (std::size_t k = 1; k < layouts.size(); ++k)
                if (Unheld(layouts[k].components[i].caption) < Unheld(layouts[best].components[i].caption)) best = k;
            cp = kCodePages[best];
        } else {
            for (std::size_t k = 0; k < layouts.size(); ++k)
                if (kCodePages[k] == *cp) best = k;
        }
        const Component& inCodePage = layouts[best].components[i];
        StoredLabelWidth& w = out.emplace_back();
        w.label = c.name;
        w.font = c.font;
        w.font.codePage = *cp;
        w.text = ShownCaption(inCodePage);
        w.stored = c.stored.width;
        w.measured = WidestLine(measure, w.font, w.text);
    }
    return out;
}

std::map<std::string, StoredWidthAgreement> AgreementByFont(const std::vector<StoredLabelWidth>& labels) {
    std::map<std::string, StoredWidthAgreement> out;
    for (const StoredLabelWidth& l : labels) {
        StoredWidthAgreement& a = out[FontGroupName(l.font)];
        ++a.labels;
        if (l.measured == l.stored) ++a.equal;
        else if (l.measured < l.stored) ++a.narrower;
        else ++a.wider;
    }
    return out;
}

}  // namespace vsk::preview
