/*
 * Compares two layouts of one form and lists the changed texts that overflow or crowd their
 * control. DiagnoseWidths walks both layouts by index and passes a changed caption or item to
 * MeasureText, which picks one of three measurements: an AutoSize label against its parent's edge
 * and its siblings, a word-wrapped text by its line count, or a widest line against the pixels
 * from TextRoom. The resulting Measured holds the verdict, numbers and reason that the diagnosis
 * copies. An Overflow is measured again with the original layout on both sides, to learn whether
 * the form's own text failed too.
 */
#include "preview/width_diagnosis.h"

#include <algorithm>

#include "language/ascii_case.h"
#include "preview/text_wrap.h"

namespace vsk::preview {
namespace {

const char* ControlWord(ControlKind kind) {
    switch (kind) {
        case ControlKind::Button: return "the button";
        case ControlKind::CheckBox: return "the check box";
        case ControlKind::RadioButton: return "the radio button";
        case ControlKind::Label: return "the label";
        case ControlKind::GroupBox: return "the group box";
        case ControlKind::RadioGroup: return "the radio group";
        case ControlKind::Panel: return "the panel";
        case ControlKind::Memo: return "the memo";
        default: return "the control";
    }
}

// needed and room are not always widths: with lines set they count lines, and for a word-wrapped
// AutoSize label they are heights in pixels. The verdict must be taken as set, not worked out
// again from the two.
struct Measured {
    WidthVerdict verdict = WidthVerdict::Fits;
    int needed = 0, room = 0;
    bool lines = false;
    std::string reason;
};

// Equality is still no overflow: with a room of 71, 67 pixels leave 4 and fit, 68 to 71 leave 3 to
// 0 and crowd, and 72 overflow.
WidthVerdict ByShare(int needed, int room) {
    if (needed > room) return WidthVerdict::Overflow;
    if (room - needed < kCrowdedSlack) return WidthVerdict::Crowded;
    return WidthVerdict::Fits;
}

std::string Name(const Component& c) { return c.name.empty() ? c.className : c.name; }

// How many pixels wide a label's text runs under (or over) a sibling: 0
// where they do not meet.
int CoveredWidth(const Rect& label, const Rect& other) {
    if (!label.Overlaps(other)) return 0;
    // The shared strip runs from the further left edge to the nearer right one: a label from 8 to
    // 104 and an edit from 60 to 160 give 104 - 60 = 44.
    return std::min(label.Right(), other.Right()) - std::max(label.left, other.left);
}

// The visible sibling an AutoSize label now runs under further than in the
// form ("over Edit1", "further under Edit1 (by 101 px)"), or "". Bevels and
// shapes are drawn beneath the label: they hide none of it.
std::string NewlyCovered(const FormLayout& before, const FormLayout& after, int index) {
    const Component& c = after.components[index];
    const std::vector<int>& siblings = c.parent >= 0 ? after.components[c.parent].children : after.roots;
    for (int s : siblings) {
        const Component& other = after.components[s];
        if (s == index || !other.visible || other.kind == ControlKind::Bevel || other.kind == ControlKind::Shape)
            continue;
        const int now = CoveredWidth(c.bounds, other.bounds);
        if (now == 0) continue;
        // Both widths use the same two indices, so an overlap the form already had counts only
        // where it grew. With one layout passed as both before and after, now equals was and
        // nothing is reported.
        const int was = CoveredWidth(before.components[index].bounds, before.components[s].bounds);
        if (was == 0) return "over " + Name(other);
        if (now > was) return "further under " + Name(other) + " (by " + std::to_string(now - was) + " px)";
    }
    return {};
}

// Width of the parent's area an AutoSize label must stay in.
int ParentWidth(const FormLayout& layout, const Component& c) {
    return c.parent >= 0 ? layout.components[c.parent].bounds.width : layout.clientWidth;
}
int ParentHeight(const FormLayout& layout, const Component& c) {
    return c.parent >= 0 ? layout.components[c.parent].bounds.height : layout.clientHeight;
}

Measured MeasureAutoSizeLabel(const FormLayout& before, const FormLayout& after, int index, TextMeasure& measure) {
    const Component& c = after.components[index];
    Measured m;
    const std::string shown = ShownCaption(c);
    const int parentWidth = ParentWidth(after, c);
    if (c.wordWrap) {
        m.needed = c.bounds.Bottom();
        m.room = ParentHeight(after, c);
        m.reason = "grows to " + std::to_string(c.bounds.height) + " px high";
    } else {
        m.needed = WidestLine(measure, c.font, shown);
        // A right-aligned label has the pixels from the parent's left edge to its stored right
        // edge; the others have those from their left edge to the parent's right one: 400 - 300 =
        // 100.
        m.room = c.alignment == TextAlignment::Right ? c.stored.Right() : parentWidth - c.bounds.left;
        m.reason = "needs " + std::to_string(m.needed) + " px";
    }
    if (m.needed > m.room || c.bounds.left < 0) {
        m.verdict = WidthVerdict::Overflow;
        m.reason += c.parent >= 0 ? ", past the edge of " + Name(after.components[c.parent]) + " (" +
                                        std::to_string(m.room) + " px from the label)"
                                  : ", past the form's client area (" + std::to_string(m.room) + " px from the label)";
        return m;
    }
    // Reached only when the label stays within its parent, so an Overflow can come with needed
    // below room, as 96 of 392 where the text runs over an edit.
    if (std::string covered = NewlyCovered(before, after, index); !covered.empty()) {
        m.verdict = WidthVerdict::Overflow;
        m.reason += ", " + covered;
        return m;
    }
    m.verdict = WidthVerdict::Fits;
    return m;
}

Measured MeasureWrapped(const Component& c, std::string_view text, int room, int height, TextMeasure& measure) {
    Measured m;
    m.lines = true;
    const FontMetrics metrics = measure.Metrics(c.font);
    m.needed = static_cast<int>(WrapLines(measure, c.font, text, room, c.kind == ControlKind::Memo).size());
    // Whole lines only: 26 / 13 gives 2, and 38 pixels still give 2. A font height of 0 gives no
    // room, which overflows, as WrapLines returns at least one line.
    m.room = metrics.height > 0 ? height / metrics.height : 0;
    m.verdict = m.needed > m.room ? WidthVerdict::Overflow : WidthVerdict::Fits;
    m.reason = "needs " + std::to_string(m.needed) + " lines of " + std::to_string(room) + " px, " +
               std::to_string(m.room) + " fit in " + ControlWord(c.kind);
    return m;
}

// nullopt where the text is not measured.
std::optional<Measured> MeasureText(const FormLayout& before, const FormLayout& after, int index, int item,
                                    TextMeasure& measure) {
    const Component& c = after.components[index];
    if (c.kind == ControlKind::Label && item < 0) {
        // A label with an Align is left out here even when AutoSize is set, and is measured
        // against its own bounds further down.
        if (c.autoSize && c.align == Align::None) return MeasureAutoSizeLabel(before, after, index, measure);
        if (c.wordWrap) return MeasureWrapped(c, ShownCaption(c), c.bounds.width, c.bounds.height, measure);
    }
    if (c.kind == ControlKind::Memo && item >= 0 && c.wordWrap) {
        // All its lines share the memo's height.
        std::string all;
        // CR LF is a line break to WrapLines, so each memo line starts a paragraph of its own
        // before wrapping.
        for (std::size_t k = 0; k < c.items.size(); ++k) all += (k ? "\r\n" : "") + c.items[k];
        return MeasureWrapped(c, all, c.bounds.width - 8, c.bounds.height - 4, measure);
    }
    const int room = TextRoom(c, item);
    if (room < 0) return std::nullopt;
    Measured m;
    const std::string_view text = item >= 0 ? std::string_view(c.items[item]) : std::string_view(c.caption);
    // A memo's text is measured with its '&', while in the other controls the mark takes no width:
    // "&abcdefghijkl" counts as 12 characters.
    const std::string shown = c.kind == ControlKind::Memo ? std::string(text) : WithoutAccelerators(text);
    m.needed = WidestLine(measure, c.font, shown);
    m.room = room;
    m.verdict = ByShare(m.needed, m.room);
    m.reason = "needs " + std::to_string(m.needed) + " px, " + ControlWord(c.kind) + " gives " +
               std::to_string(m.room) + " px";
    if (item >= 0 && c.kind == ControlKind::RadioGroup) m.reason += " per column";
    return m;
}

}  // namespace

// 0 and -1 differ: 0 is a control too narrow for any visible text, while -1 makes MeasureText skip
// the text. The max(0, ...) calls keep a tiny control from turning into an unmeasured one. An item
// asked of a kind without items, or a memo's caption, gives -1.
int TextRoom(const Component& c, int item) {
    const int w = c.bounds.width;
    switch (c.kind) {
        case ControlKind::Button: {
            if (item >= 0) return -1;
            // The face inside its 2-pixel edges (a flat speed button's
            // inside 1); a picture beside the text takes its width and the
            // spacing, and a fixed margin its share.
            const bool flatSpeed = engine::UpperAsciiCopy(c.className) == "TSPEEDBUTTON" && c.flat;
            const int face = w - (flatSpeed ? 2 : 4);
            if (!c.hasGlyph || !c.glyphBeside) return std::max(0, face);
            // A negative margin or spacing counts as 0. A 75-pixel button has a face of 71; less a
            // glyph of 18 and a spacing of 4, it leaves 49.
            const int margin = c.glyphMargin >= 0 ? c.glyphMargin : 0;
            const int spacing = c.glyphSpacing >= 0 ? c.glyphSpacing : 0;
            return std::max(0, face - margin - c.glyphWidth - spacing);
        }
        case ControlKind::CheckBox:
        case ControlKind::RadioButton: return item >= 0 ? -1 : std::max(0, w - c.boxTextOffset);
        case ControlKind::Label: return item >= 0 ? -1 : w;
        // The caption from 8 pixels in up to the right frame line, 2 pixels
        // from the edge.
        case ControlKind::GroupBox: return item >= 0 ? -1 : std::max(0, w - 10);
        case ControlKind::RadioGroup:
            // The items share the width in columns, each a radio button.
            if (item < 0) return std::max(0, w - 10);
            // max(1, columns) guards the division against a count of 0. A width of 185 in two
            // columns gives 175 / 2 = 87, less an offset of 16 leaves 71.
            return std::max(0, (w - 10) / std::max(1, c.columns) - c.boxTextOffset);
        case ControlKind::Panel: return item >= 0 ? -1 : std::max(0, w - 4);
        case ControlKind::Memo: return item >= 0 ? std::max(0, w - 8) : -1;
        default: return -1;
    }
}

std::vector<WidthDiagnosis> DiagnoseWidths(const FormLayout& original, const FormLayout& translated,
                                           TextMeasure& measure) {
    std::vector<WidthDiagnosis> out;
    if (original.components.size() != translated.components.size()) return out;
    for (std::size_t i = 0; i < translated.components.size(); ++i) {
        const Component& before = original.components[i];
        const Component& after = translated.components[i];
        if (after.name.empty() || before.name != after.name) continue;
        auto diagnose = [&](int item, const std::string& key) {
            std::optional<Measured> now = MeasureText(original, translated, static_cast<int>(i), item, measure);
            if (!now || now->verdict == WidthVerdict::Fits) return;
            WidthDiagnosis& d = out.emplace_back();
            d.component = static_cast<int>(i);
            d.item = item;
            d.key = key;
            d.verdict = now->verdict;
            d.needed = now->needed;
            d.room = now->room;
            d.lines = now->lines;
            d.text = item >= 0 ? after.items[item] : after.caption;
            d.reason = now->reason;
            if (now->verdict == WidthVerdict::Overflow) {
                // Passing the original as both layouts drops the neighbour check, since no overlap
                // can grow, but keeps the width, line and edge checks.
                std::optional<Measured> was = MeasureText(original, original, static_cast<int>(i), item, measure);
                d.alreadyInForm = was && was->verdict == WidthVerdict::Overflow;
                if (d.alreadyInForm) d.reason += "; the form's own text does not fit either";
            }
        };
        if (after.caption != before.caption) diagnose(-1, after.name + ".Caption");
        // With unequal counts, item k of one side need not be the translation of item k of the
        // other, so the items are then left alone.
        if (after.items.size() == before.items.size())
            for (std::size_t k = 0; k < after.items.size(); ++k)
                if (after.items[k] != before.items[k]) {
                    // Keys count items from 1 and d.item from 0: items[1] is reported as Item2.
                    diagnose(static_cast<int>(k), after.name + ".Item" + std::to_string(k + 1));
                    // A word-wrapped memo is diagnosed as a whole, under its
                    // first translated line.
                    if (after.kind == ControlKind::Memo && after.wordWrap) break;
                }
    }
    return out;
}

}  // namespace vsk::preview
