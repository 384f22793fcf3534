#pragma once
// Does a translated text still fit its control? Every text the translation
// changed that has a width to fit is measured in the font its control draws
// with, against the room the control gives it (a button's face less its
// margins, a check box's less the box, a radio group's column, the lines of
// a word-wrapped label or memo) and, for an AutoSize label, against its
// parent's edge and its neighbours. Menu items, hints, tabs, the title bar
// and the items of list and combo boxes are not measured: they have no
// fixed width to keep (a list scrolls, a menu or a tab grows).
#include <string>
#include <vector>

#include "review/translation_report.h"
#include "preview/form_layout.h"
#include "preview/text_measure.h"

namespace vsk::preview {

enum class WidthVerdict { Fits, Crowded, Overflow };

struct WidthDiagnosis {
    int component = -1;  // index in both layouts
    int item = -1;       // index in Component::items; -1 for the caption
    std::string key;     // as the translation looks it up: "Button1.Caption", "RadioGroup1.Item2"
    WidthVerdict verdict = WidthVerdict::Fits;
    // The form's own text does not fit either: not the translation's fault.
    bool alreadyInForm = false;
    // Pixels, or lines where `lines` is set (word-wrapped texts).
    int needed = 0, room = 0;
    bool lines = false;
    // The translated text, and for the drawing the width the control's text
    // area has (where the window cuts the text).
    std::string text;
    std::string reason;
};

// Crowded: a text that fits its room with fewer pixels than this to spare,
// so that it touches its control's frame (a centred button text has under
// 2 pixels free on either side).
inline constexpr int kCrowdedSlack = 4;

// The diagnoses of the texts that differ between the two layouts of one form
// (the translated one made from the same form text, so both hold the same
// components in the same order), in form order. Only Crowded and Overflow
// verdicts are returned.
std::vector<WidthDiagnosis> DiagnoseWidths(const FormLayout& original, const FormLayout& translated,
                                           TextMeasure& measure);

// The room in pixels a control gives one line of its caption (or of item
// `item`), or -1 where the width is not measured.
int TextRoom(const Component& c, int item);

// As findings of the check report, with the line of each key's entry in the
// language file from `lineOf` (0 where unknown).
template <typename LineOf>
std::vector<engine::Finding> WidthFindings(const std::string& section, const std::vector<WidthDiagnosis>& found,
                                           LineOf&& lineOf) {
    std::vector<engine::Finding> out;
    for (const WidthDiagnosis& d : found) {
        engine::Finding& f = out.emplace_back();
        f.kind = d.verdict == WidthVerdict::Overflow ? engine::FindingKind::Overflow : engine::FindingKind::Crowded;
        f.section = section;
        f.key = d.key;
        f.line = lineOf(d.key);
        f.reason = d.reason;
    }
    return out;
}

}  // namespace vsk::preview
