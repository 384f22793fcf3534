/*
 * Runs arbitrary form texts through the preview's code and checks rules that must hold whatever
 * the input. One entry point compares the tree read from a text with the tree read from the
 * converter's rewriting of it. The other lays out a form and a copy with longer texts, then checks
 * places, widths and diagnoses. An Exception from reading, converting or laying out counts as a
 * refusal and ends the run quietly, whereas a broken rule throws std::logic_error out of the entry
 * point.
 */
#include "preview/preview_form_fuzzing.h"

#include <stdexcept>
#include <string>

#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "preview/form_layout.h"
#include "preview/form_text_tree.h"
#include "preview/text_measure.h"
#include "preview/width_diagnosis.h"
#include "platform/errors.h"

namespace vsk::preview {
namespace {

// Throws rather than asserts, so the checks also work in builds with NDEBUG. The calls stand
// outside the try blocks that swallow refusals, so a failure reaches the caller.
void Check(bool condition, const std::string& what) {
    if (!condition) throw std::logic_error("preview fuzzing: " + what);
}

// Takes long long so that callers can pass the sum of two ints without overflow.
bool Sane(long long v) { return v >= -kSaneExtent && v <= kSaneExtent; }

void CheckRect(const Rect& r, const std::string& what) {
    // The right and bottom edges are tested too, added in 64 bits: a left and a width that are
    // each within the limit can still end beyond it.
    Check(Sane(r.left) && Sane(r.top) && Sane(r.width) && Sane(r.height) &&
              Sane(static_cast<long long>(r.left) + r.width) && Sane(static_cast<long long>(r.top) + r.height),
          what + " (" + std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
              std::to_string(r.height) + ") lies beyond any screen");
}

// A width measured for a text and for the text twice: never negative, never
// beyond any screen, never less for the longer text.
void CheckWidth(TextMeasure& measure, const FontSpec& font, std::string_view text, const std::string& what) {
    // Doubling the text gives a check that needs no expected width: whatever the font, the longer
    // text may not come out narrower, as it would if the sum wrapped round.
    const int once = measure.LineWidth(font, text);
    const std::string twice = std::string(text) + std::string(text);
    const int both = measure.LineWidth(font, twice);
    Check(once >= 0 && Sane(once) && both >= 0 && Sane(both),
          what + ": a width of " + std::to_string(once) + " / " + std::to_string(both) + " pixels at height " +
              std::to_string(font.height));
    Check(both >= once, what + ": the text twice is measured narrower than once");
    const FontMetrics m = measure.Metrics(font);
    Check(Sane(m.ascent) && Sane(m.descent) && Sane(m.height) && Sane(m.internalLeading) &&
              Sane(m.averageCharWidth) && m.height >= 0,
          what + ": font metrics beyond any screen at height " + std::to_string(font.height));
}

// Called for the fresh layout and again after sheets and hidden controls have been shown, with
// `which` telling the two apart in messages.
void CheckLayout(const FormLayout& layout, TextMeasure& measure, const std::string& which) {
    Check(Sane(layout.clientWidth) && Sane(layout.clientHeight), which + ": the form's client area beyond any screen");
    for (std::size_t i = 0; i < layout.components.size(); ++i) {
        const Component& c = layout.components[i];
        const std::string name = which + " " + c.name;
        CheckRect(c.bounds, name + " bounds");
        CheckRect(c.stored, name + " stored place");
        CheckRect(layout.ClientBounds(static_cast<int>(i)), name + " place in the form");
        CheckRect(ClientAreaOf(c, &measure), name + " client area");
        Check(c.columns >= 1 && Sane(c.columns), name + ": " + std::to_string(c.columns) + " columns");
        // Index -1 asks for the room of the caption, indexes from 0 for that of an item. The room
        // may be negative, as long as it stays within the limit.
        Check(Sane(TextRoom(c, -1)), name + ": the room for its caption beyond any screen");
        // Looks at the first eight items only, which bounds the work for a long list.
        for (std::size_t item = 0; item < c.items.size() && item < 8; ++item)
            Check(Sane(TextRoom(c, static_cast<int>(item))), name + ": the room for an item beyond any screen");
        if (c.hasCaption) {
            // The caption is cut to 256 bytes after its accelerators are removed, so CheckWidth
            // measures at most 512 bytes. WidestLine below gets the whole caption.
            CheckWidth(measure, c.font, WithoutAccelerators(c.caption).substr(0, 256), name + " caption");
            Check(Sane(WidestLine(measure, c.font, c.caption)), name + ": the caption's widest line beyond any screen");
        }
    }
}

// The texts made longer, as a translation makes them, in every string.
void Lengthen(FormObject& object) {
    // "OK" becomes "OK (OK)", so a text of n bytes grows to 2n + 3. Names, classes and the nesting
    // of objects stay as they are, which lets the caller expect equally many components.
    for (FormProperty& p : object.properties) {
        if (p.text) *p.text = *p.text + " (" + *p.text + ")";
        for (std::string& entry : p.entries) entry += " (" + entry + ")";
    }
    for (FormObject& child : object.children) Lengthen(child);
}

// Where two trees part: empty when they agree.
std::string Difference(const FormObject& a, const FormObject& b, const std::string& path) {
    // Grows by one step per level, for example "/Form1:TForm1/B:TButton", so a message tells where
    // in the tree the difference lies.
    const std::string here = path + "/" + a.name + ":" + a.className;
    if (a.name != b.name || a.className != b.className)
        return here + " is " + b.name + ":" + b.className + " in the converter's text";
    // The counts have to agree before the loop below may use one index for both lists; the same
    // goes for the children further down.
    if (a.properties.size() != b.properties.size())
        return here + ": " + std::to_string(a.properties.size()) + " properties, " +
               std::to_string(b.properties.size()) + " in the converter's text";
    for (std::size_t i = 0; i < a.properties.size(); ++i) {
        const FormProperty& p = a.properties[i];
        const FormProperty& q = b.properties[i];
        if (p.name != q.name) return here + ": property " + p.name + " is " + q.name + " in the converter's text";
        if (p.isList != q.isList || p.text != q.text) return here + "." + p.name + " reads otherwise in the converter's text";
        if (p.entries != q.entries)
            return here + "." + p.name + ": " + std::to_string(p.entries.size()) + " entries, " +
                   std::to_string(q.entries.size()) + " in the converter's text" +
                   (p.entries.size() == q.entries.size() ? " (one differs)" : "");
    }
    if (a.children.size() != b.children.size())
        return here + ": " + std::to_string(a.children.size()) + " children, " + std::to_string(b.children.size()) +
               " in the converter's text";
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (std::string d = Difference(a.children[i], b.children[i], here); !d.empty()) return d;
    return {};
}

}  // namespace

void RunPreviewFormReaderFuzzInput(std::string_view formText) {
    std::string canonical;
    try {
        // Going to binary and back yields the form as the converter understood it, written in its
        // own way, which is the reading the preview has to match.
        canonical = formfile::ObjectBinaryToText(formfile::ObjectTextToBinary(formText));
    } catch (const Exception&) {
        return;  // a text the converter refuses: no form to compare with
    }
    FormObject read, converted;
    try {
        read = ReadFormTextTree(formText);
    } catch (const Exception&) {
        return;  // the preview may refuse what the converter is lenient with, never read it otherwise
    }
    try {
        converted = ReadFormTextTree(canonical);
    } catch (const Exception& e) {
        // Unlike a refusal of the input, this one is a failure: the preview must be able to read
        // whatever the converter writes.
        Check(false, std::string("the converter's text is refused: ") + e.what());
    }
    const std::string d = Difference(read, converted, "");
    Check(d.empty(), d);
}

void RunPreviewFormFuzzInput(std::string_view formText, TextMeasure& measure) {
    FormObject root;
    try {
        root = ReadFormTextTree(formText);
    } catch (const Exception&) {
        return;  // the reader's own refusal
    }
    const engine::CodePage codePage = engine::CodePage::Windows1252;
    FormLayout original, translated;
    // A copy, so that `root` keeps the short texts for the original layout.
    FormObject longer = root;
    Lengthen(longer);
    try {
        original = LayOutForm(root, codePage, &measure);
        translated = LayOutForm(longer, codePage, &measure);
    } catch (const Exception&) {
        return;  // a font that cannot be read, ...
    }
    // Only the number is compared, and before the diagnosis, which is given both layouts.
    Check(original.components.size() == translated.components.size(), "longer texts changed the components");
    CheckLayout(original, measure, "original");

    for (const WidthDiagnosis& d : DiagnoseWidths(original, translated, measure))
        Check(d.needed >= 0 && Sane(d.needed) && Sane(d.room) && d.verdict != WidthVerdict::Fits,
              d.key + ": needs " + std::to_string(d.needed) + " of a room of " + std::to_string(d.room));

    // Every sheet shown in turn, then every hidden control: the places stay sane.
    for (std::size_t i = 0; i < original.components.size() && i < 64; ++i)
        if (original.components[i].kind == ControlKind::TabSheet) ShowSheet(original, static_cast<int>(i));
    // Changes `original` in place, as ShowSheet does above, so the diagnosis had to be made
    // before.
    ShowHiddenControls(original);
    CheckLayout(original, measure, "shown");
}

}  // namespace vsk::preview
