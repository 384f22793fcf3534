#include "preview/form_page.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "language/ascii_case.h"
#include "preview/html_text.h"
#include "preview/text_wrap.h"

namespace vsk::preview {
namespace {

// A finding's reason; a misspelt word in it underlined, as an editor marks it.
std::string ReasonHtml(const engine::Finding& f, engine::CodePage codePage) {
    const std::size_t at = f.word.empty() ? std::string::npos : f.reason.find("\"" + f.word + "\"");
    if (at == std::string::npos) return HtmlText(f.reason, codePage);
    return HtmlText(f.reason.substr(0, at + 1), codePage) + "<u class=\"misspelt\">" + HtmlText(f.word, codePage) +
           "</u>" + HtmlText(f.reason.substr(at + 1 + f.word.size()), codePage);
}

std::string Px(int v) { return std::to_string(v) + "px"; }

// The mask keeps the value to six digits, so the '#', the digits and the terminator fill the 8
// bytes exactly; 255 gives "#0000ff". A negative "no colour" would come out as white, so callers
// test for it first.
std::string ColorCss(long c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06lx", static_cast<unsigned long>(c) & 0xFFFFFFul);
    return buffer;
}

// Left, top, width, height: the same order in which the page's script writes data-drawn, so the
// two attributes can be compared as they are.
std::string BoxAttr(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

// The diagnoses of one layout by component and item, looked up once per
// drawn text: a page draws many pictures of one layout.
using DiagnosisIndex = std::map<std::pair<int, int>, const WidthDiagnosis*>;

DiagnosisIndex IndexOf(const std::vector<WidthDiagnosis>* diagnoses) {
    DiagnosisIndex index;
    if (diagnoses)
        for (const WidthDiagnosis& d : *diagnoses) index.emplace(std::make_pair(d.component, d.item), &d);
    return index;
}

class Drawer {
public:
    Drawer(const FormLayout& layout, engine::CodePage codePage, const DiagnosisIndex& diagnoses, PageFonts& fonts,
           TextMeasure& measure)
        : l_(layout), cp_(codePage), diagnoses_(diagnoses), fonts_(fonts), measure_(measure) {}

    // One control and the controls on it.
    std::string Control(int index) {
        Draw(index);
        return std::move(out_);
    }

    // Marks each translatable text with its section and key.
    void MarkKeysOf(const std::string* section) { section_ = section; }

    std::string Window() {
        const int frame = 4;
        out_ += "<div class=\"window\" style=\"width:" + Px(l_.clientWidth + 2 * frame) + "\">";
        out_ += "<div class=\"titlebar\"><span" + KeyAttrs(l_.name, -1) + ">" + Caption(l_.caption, false) + "</span><i></i><i></i><i></i></div>";
        if (l_.hasMenu) {
            out_ += "<div class=\"menubar\" style=\"" + fonts_.Css(MenuFont()) + "\">";
            for (const std::string& item : l_.menuBar) out_ += "<span>" + Caption(item, true) + "</span>";
            out_ += "</div>";
        }
        out_ += "<div class=\"client\" style=\"width:" + Px(l_.clientWidth) + ";height:" + Px(l_.clientHeight) + ";" +
                fonts_.Css(l_.font) + "\">";
        for (int i : l_.roots) Draw(i);
        out_ += "</div></div>";
        return std::move(out_);
    }

    // Page control `pageControl` alone, as a click on the tab of `sheet`
    // shows it, in a frame of its own size: its places (data-box) are in that
    // frame, and only that sheet's tab is drawn, so that a page of many
    // sheets grows with the sheets, not with their square.
    std::string Sheet(int pageControl, int sheet) {
        root_ = pageControl;
        sheet_ = sheet;
        const Component& pc = l_.components[pageControl];
        out_ += "<div class=\"window sheet\" style=\"width:" + Px(pc.bounds.width + 8) + "\"><div class=\"client\" style=\"width:" +
                Px(pc.bounds.width) + ";height:" + Px(pc.bounds.height) + ";" + fonts_.Css(l_.font) + "\">";
        Draw(pageControl);
        out_ += "</div></div>";
        return std::move(out_);
    }

private:
    // The menu bar takes the default font rather than the form's; the code page alone is carried
    // over.
    FontSpec MenuFont() const {
        FontSpec f;
        f.codePage = cp_;
        return f;
    }

    // data-vsk-section and data-vsk-key of a text, for an editor; nothing
    // for the preview's pages.
    std::string KeyAttrs(const std::string& name, int item) const {
        if (!section_ || name.empty()) return {};
        const std::string key = item < 0 ? name + ".Caption" : name + ".Item" + std::to_string(item + 1);
        return " data-vsk-section=\"" + HtmlText(*section_, cp_) + "\" data-vsk-key=\"" + HtmlText(key, cp_) + "\"";
    }

    const WidthDiagnosis* Diagnosis(int component, int item) const {
        auto it = diagnoses_.find({component, item});
        return it == diagnoses_.end() ? nullptr : it->second;
    }

    // Drawn in this picture: what the window shows, but in a sheet's picture
    // that sheet rather than its page control's shown one.
    bool Drawn(int index) const {
        const Component& c = l_.components[index];
        if (root_ < 0) return c.shown;  // the window as it opens
        if (index == root_) return true;
        if (!c.visible) return false;
        if (c.kind != ControlKind::TabSheet) return true;
        if (c.parent == root_) return index == sheet_;
        return c.parent >= 0 && l_.components[c.parent].activeSheet == index;
    }

    // The place a control is measured at (data-box), in this picture's
    // client area.
    Rect Box(int index) const {
        Rect r = l_.ClientBounds(index);
        if (root_ >= 0) {
            const Rect origin = l_.ClientBounds(root_);
            r.left -= origin.left;
            r.top -= origin.top;
        }
        return r;
    }

    // A caption with its accelerator underlined, escaped.
    std::string Caption(std::string_view text, bool accelerators) const {
        if (!accelerators) return HtmlText(text, cp_);
        std::string out;
        std::size_t at = 0;
        // Each round copies the text up to the next '&' and then handles that mark. "Save &&
        // &Close" becomes "Save &amp; <u>C</u>lose".
        while (at < text.size()) {
            std::size_t amp = text.find('&', at);
            out += HtmlText(text.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at), cp_);
            if (amp == std::string_view::npos) break;
            // The pair has to be tested before the single mark, or the second '&' would be
            // underlined as an accelerator. Skipping two characters keeps it from being read
            // again.
            if (amp + 1 < text.size() && text[amp + 1] == '&') {
                out += "&amp;";
                at = amp + 2;
            } else if (amp + 1 < text.size()) {
                out += "<u>" + HtmlText(text.substr(amp + 1, 1), cp_) + "</u>";
                at = amp + 2;
            } else {
                // A lone '&' at the end is dropped, which matches what WithoutAccelerators does
                // with it, so the drawn and the measured text agree.
                at = amp + 1;
            }
        }
        return out;
    }

    // A stand-in font draws wider or narrower than the font that measured
    // the text: its letters are spaced so that the drawn text is as wide as
    // measured, and the picture cuts it where the window does.
    std::string StandInSpacing(const FontSpec& font, const std::string& shown) {
        const std::optional<FontSpec> standIn = fonts_.StandIn(font);
        if (!standIn) return {};
        std::string_view widest;
        // Starting below zero lets the first line win even with width 0, and the strict comparison
        // keeps the earlier of two equally wide lines.
        int measured = -1;
        for (std::string_view line : CaptionLines(shown)) {
            const int w = measure_.LineWidth(font, line);
            if (w > measured) measured = w, widest = line;
        }
        // With no characters there is nothing to space, and the division below would be by zero.
        if (widest.empty()) return {};
        const int drawn = measure_.LineWidth(*standIn, widest);
        char css[48];
        std::snprintf(css, sizeof css, ";letter-spacing:%.2fpx",
                      static_cast<double>(measured - drawn) / static_cast<double>(widest.size()));
        return css;
    }

    // The leading space lets the result be appended to a class list as it is. An overflow that the
    // form already had gets a second class, which the stylesheet uses to grey the red mark.
    static std::string MarkClass(const WidthDiagnosis* d) {
        if (!d) return {};
        if (d->verdict == WidthVerdict::Crowded) return " mark-crowded";
        return d->alreadyInForm ? " mark-overflow mark-inform" : " mark-overflow";
    }

    // The script finds the marked texts by data-verdict, and the reason shows as a tooltip. Key
    // and reason are escaped because they stand inside quoted attributes.
    static std::string MarkAttrs(const WidthDiagnosis* d) {
        if (!d) return {};
        return " data-key=\"" + HtmlEscape(d->key) + "\" data-verdict=\"" +
               (d->verdict == WidthVerdict::Crowded ? "crowded" : "overflow") + "\" title=\"" + HtmlEscape(d->reason) +
               "\"";
    }

    // A text in the box the control draws it in, cut at the box's edges.
    void Text(std::string_view text, Rect box, const Component& c, const WidthDiagnosis* d, bool accelerators,
              TextAlignment align, bool vcenter, int item = -1) {
        const char* alignCss = align == TextAlignment::Center ? "center" : align == TextAlignment::Right ? "right" : "left";
        // An edit's or status bar's text is no caption: no language file gives it.
        const bool keyed = c.hasCaption || item >= 0;
        out_ += "<div class=\"t" + std::string(c.wordWrap ? " wrap" : "") + MarkClass(d) + "\"" + MarkAttrs(d) +
                (keyed && accelerators ? KeyAttrs(c.name, item) : std::string()) +
                " style=\"left:" + Px(box.left) + ";top:" + Px(box.top) + ";width:" + Px(std::max(0, box.width)) +
                ";height:" + Px(std::max(0, box.height)) + ";text-align:" + alignCss;
        // One line too wide is cut as Windows cuts it: a right-aligned one
        // loses its beginning, a centred one both ends.
        if (!c.wordWrap)
            out_ += std::string(";justify-content:") +
                    (align == TextAlignment::Center ? "center" : align == TextAlignment::Right ? "flex-end" : "flex-start");
        if (vcenter) out_ += ";line-height:" + Px(box.height);
        out_ += StandInSpacing(c.font, accelerators ? WithoutAccelerators(text) : std::string(text));
        out_ += "\"><span>" + (c.wordWrap && c.kind == ControlKind::Label ? WrappedCaption(text, box.width, c, accelerators)
                                                                            : Caption(text, accelerators)) +
                "</span></div>";
    }

    // A word-wrapped label's caption in the lines the diagnosis counts (as
    // DrawText breaks it), each line its own: the browser breaks nothing.
    std::string WrappedCaption(std::string_view text, int width, const Component& c, bool accelerators) const {
        const std::string shown = accelerators ? WithoutAccelerators(text) : std::string(text);
        // Where each drawn character begins in the caption (its '&' mark with it).
        std::vector<std::size_t> startOf;
        for (std::size_t i = 0; i < text.size(); ++i) {
            startOf.push_back(i);
            if (accelerators && text[i] == '&' && i + 1 < text.size()) ++i;
            else if (accelerators && text[i] == '&') startOf.pop_back();
        }
        startOf.push_back(text.size());
        std::string out;
        std::size_t at = 0;
        bool first = true;
        for (const std::string& line : WrapLines(measure_, c.font, shown, width)) {
            const std::size_t begin = std::min(shown.find(line, at), shown.size());
            const std::size_t end = begin + line.size();
            if (!first) out += "<br>";
            first = false;
            out += Caption(text.substr(startOf[begin], startOf[end] - startOf[begin]), accelerators);
            at = end;
        }
        return out;
    }

    void Draw(int index) {
        const Component& c = l_.components[index];
        if (!Drawn(index)) return;
        const Rect& b = c.bounds;
        const bool atOrigin = index == root_;  // a sheet's picture holds its page control alone
        const WidthDiagnosis* captionMark = Diagnosis(index, -1);
        // An AutoSize label is as wide as its text: nothing of it cuts it but
        // its parent (the stand-in font may draw a fraction wider).
        const bool grows = c.kind == ControlKind::Label && c.autoSize && !c.wordWrap && c.align == Align::None;
        out_ += "<div class=\"c k-" + std::string(ControlKindName(c.kind)) + (grows ? " grows" : "") +
                MarkClass(captionMark) + "\" data-name=\"" + HtmlText(c.name, cp_) + "\" data-box=\"" + BoxAttr(Box(index)) + "\" style=\"left:" +
                Px(atOrigin ? 0 : b.left) + ";top:" + Px(atOrigin ? 0 : b.top) + ";width:" + Px(b.width) + ";height:" +
                Px(b.height) + ";" + fonts_.Css(c.font) + ";color:" + ColorCss(c.fontColor);
        if (c.color >= 0) out_ += ";background:" + ColorCss(c.color);
        out_ += "\">";
        const int w = b.width, h = b.height;
        const int lineHeight = measure_.Metrics(c.font).height;
        switch (c.kind) {
            case ControlKind::Label:
                Text(c.caption, {0, 0, w, h}, c, captionMark, c.showAccelChar, c.alignment, false);
                break;
            case ControlKind::Button: Button(c, captionMark); break;
            case ControlKind::CheckBox:
            case ControlKind::RadioButton:
                out_ += std::string("<span class=\"") + (c.kind == ControlKind::CheckBox ? "box" : "dot") +
                        "\" style=\"top:" + Px((h - 13) / 2) + "\"></span>";
                Text(c.caption, {c.boxTextOffset, 0, TextRoom(c, -1), h}, c, captionMark, true, TextAlignment::Left, true);
                break;
            case ControlKind::GroupBox:
            case ControlKind::RadioGroup: {
                out_ += "<div class=\"frame\" style=\"top:" + Px(lineHeight / 2) + "\"></div>";
                // The class library draws the caption from 8 pixels in as
                // wide as it is, over the frame where it is too wide: only
                // the control's edge cuts it.
                const int needed = measure_.LineWidth(c.font, WithoutAccelerators(c.caption));
                if (!c.caption.empty())
                    Text(c.caption, {8, 0, std::min(needed, w - 8), lineHeight}, c, captionMark, true,
                         TextAlignment::Left, false);
                if (c.kind == ControlKind::RadioGroup) RadioItems(index, c, lineHeight);
                break;
            }
            case ControlKind::Panel:
                Text(c.caption, {2, 0, TextRoom(c, -1), h}, c, captionMark, true, c.alignment, true);
                break;
            case ControlKind::Edit:
            case ControlKind::ComboBox:
                Text(c.caption, {3, 2, std::max(0, w - 6 - (c.kind == ControlKind::ComboBox ? 16 : 0)), h - 4}, c,
                     nullptr, false, TextAlignment::Left, true);
                if (c.kind == ControlKind::ComboBox) out_ += "<span class=\"arrow\"></span>";
                break;
            case ControlKind::Memo:
            case ControlKind::ListBox: Lines(index, c); break;
            case ControlKind::PageControl: Tabs(index, c); break;
            case ControlKind::Notebook: break;  // no face of its own: its shown page is drawn
            case ControlKind::StatusBar:
                Text(c.caption, {3, 2, std::max(0, w - 6), h - 3}, c, nullptr, false, TextAlignment::Left, true);
                break;
            case ControlKind::Other:
                out_ += "<div class=\"cls\">" + HtmlText(c.className, cp_) + "</div>";
                break;
            default: break;
        }
        // A page control holds its sheets alone: in a sheet's picture only
        // that one, not a pass over all the others.
        if (atOrigin)
            Draw(sheet_);
        else
            for (int child : c.children) Draw(child);
        out_ += "</div>";
    }

    // A button's face, its glyph and its text. A push button (TButton)
    // centres its text on its face; a bit button or speed button centres
    // glyph, spacing and text together, as the class library lays them out.
    // Either draws a text too wide for its face over its edges (as the
    // BUTTON control does under Wine): only the button's own edge cuts it,
    // and the mark shows it.
    void Button(const Component& c, const WidthDiagnosis* captionMark) {
        const int w = c.bounds.width, h = c.bounds.height;
        const bool classLibraryDrawn = engine::UpperAsciiCopy(c.className) != "TBUTTON";
        if (!classLibraryDrawn) {
            Text(c.caption, {0, 0, w, h}, c, captionMark, true, TextAlignment::Center, true);
            return;
        }
        const int edge = engine::UpperAsciiCopy(c.className) == "TSPEEDBUTTON" && c.flat ? 1 : 2;
        const int face = w - 2 * edge;
        const int textWidth = WidestLine(measure_, c.font, WithoutAccelerators(c.caption));
        const bool beside = c.hasGlyph && c.glyphBeside;
        const int glyph = beside ? c.glyphWidth : 0;
        int spacing = beside && textWidth > 0 ? c.glyphSpacing : 0;
        int margin = c.glyphMargin;
        if (margin < 0) {
            if (spacing < 0) spacing = (face - glyph - textWidth) / 3, margin = spacing;
            else margin = (face - glyph - spacing - textWidth) / 2;
        } else if (spacing < 0) {
            spacing = (face - margin - glyph - textWidth) / 2;
        }
        const int glyphLeft = edge + margin;
        const int textLeft = glyphLeft + glyph + spacing;
        if (c.hasGlyph)
            out_ += "<span class=\"glyph\" style=\"left:" + Px(beside ? glyphLeft : (w - c.glyphWidth) / 2) +
                    ";top:" + Px((h - 16) / 2) + ";width:" + Px(c.glyphWidth) + "\"></span>";
        Text(c.caption, {textLeft, 0, std::max(0, std::min(textWidth, w - textLeft)), h}, c, captionMark, true,
             TextAlignment::Left, true);
    }

    // The items of a radio group in columns, as the class library arranges
    // its buttons.
    void RadioItems(int index, const Component& c, int textHeight) {
        const int n = static_cast<int>(c.items.size());
        if (n == 0) return;
        const int cols = std::max(1, c.columns);
        const int perColumn = (n + cols - 1) / cols;
        const int bw = (c.bounds.width - 10) / cols;
        const int space = c.bounds.height - textHeight - 5;
        const int bh = space / perColumn;
        const int topMargin = textHeight + 1 + (space % perColumn) / 2;
        const Rect origin = Box(index);
        for (int k = 0; k < n; ++k) {
            const Rect r{8 + (k / perColumn) * bw, (k % perColumn) * bh + topMargin, bw, bh};
            const WidthDiagnosis* d = Diagnosis(index, k);
            out_ += "<div class=\"item\" data-box=\"" +
                    BoxAttr({origin.left + r.left, origin.top + r.top, r.width, r.height}) + "\" style=\"left:" +
                    Px(r.left) + ";top:" + Px(r.top) + ";width:" + Px(r.width) + ";height:" + Px(r.height) +
                    "\"><span class=\"dot\" style=\"top:" + Px((bh - 13) / 2) + "\"></span>";
            Text(c.items[k], {c.boxTextOffset, 0, std::max(0, bw - c.boxTextOffset), bh}, c, d, true, TextAlignment::Left,
                 true, k);
            out_ += "</div>";
        }
    }

    void Lines(int index, const Component& c) {
        const bool memo = c.kind == ControlKind::Memo;
        out_ += std::string("<div class=\"lines") + (memo && c.wordWrap ? " wrap" : "") + "\" style=\"left:" +
                Px(memo ? 4 : 3) + ";top:" + Px(memo ? 2 : 2) + ";width:" + Px(std::max(0, c.bounds.width - (memo ? 8 : 6))) +
                ";height:" + Px(std::max(0, c.bounds.height - 4)) + "\">";
        for (std::size_t k = 0; k < c.items.size(); ++k) {
            const WidthDiagnosis* d = Diagnosis(index, static_cast<int>(k));
            out_ += "<div class=\"line" + MarkClass(d) + "\"" + MarkAttrs(d) + KeyAttrs(c.name, static_cast<int>(k)) + ">" +
                    HtmlText(c.items[k], cp_) +
                    "</div>";
        }
        out_ += "</div>";
    }

    void Tabs(int index, const Component& c) {
        out_ += "<div class=\"tabs\">";
        const auto tab = [&](int s, bool active) {
            out_ += std::string("<span class=\"tab") + (active ? " active" : "") + "\"" +
                    KeyAttrs(l_.components[s].name, -1) + ">" + Caption(l_.components[s].caption, true) + "</span>";
        };
        if (index == root_) {
            tab(sheet_, true);  // a sheet's picture: its own tab
        } else {
            for (int s : c.children) {
                const Component& sheet = l_.components[s];
                if (sheet.kind == ControlKind::TabSheet && sheet.visible) tab(s, s == c.activeSheet);
            }
        }
        out_ += "</div><div class=\"sheetframe\"></div>";
    }

    const FormLayout& l_;
    engine::CodePage cp_;
    const DiagnosisIndex& diagnoses_;
    PageFonts& fonts_;
    TextMeasure& measure_;
    const std::string* section_ = nullptr;
    std::string out_;
    int root_ = -1, sheet_ = -1;  // of a sheet's picture
};

// Shown when all its parents are: the sheets it lies on need not be the
// shown ones (each has its picture).
bool OnVisibleParents(const FormLayout& layout, int index) {
    for (int i = index; i >= 0; i = layout.components[i].parent)
        if (!layout.components[i].visible) return false;
    return true;
}

}  // namespace

const char* const kPreviewStyle = R"CSS(body{font-family:sans-serif;background:#fff;color:#000;margin:16px}
table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:2px 6px;text-align:left;vertical-align:top}
.pair{display:flex;flex-wrap:wrap;gap:24px;align-items:flex-start}figure{margin:0}
figcaption{font-weight:bold;margin-bottom:4px}
.window{background:#c0c0c0;padding:4px;box-sizing:border-box;box-shadow:inset -1px -1px #000,inset 1px 1px #dfdfdf,inset -2px -2px #808080,inset 2px 2px #fff}
.titlebar{height:18px;margin-bottom:1px;background:linear-gradient(90deg,#000080,#1084d0);color:#fff;font:bold 11px 'vsk-title',Tahoma,sans-serif;display:flex;align-items:center;padding:0 2px;overflow:hidden;white-space:pre}
.titlebar span{flex:1;overflow:hidden}.titlebar i{width:16px;height:14px;margin-left:2px;background:#c0c0c0;box-shadow:inset -1px -1px #000,inset 1px 1px #fff}
.menubar{height:19px;display:flex;align-items:center;white-space:pre}.menubar span{padding:0 6px}
.client{position:relative;overflow:hidden;background:#c0c0c0}
.c{position:absolute;box-sizing:border-box;overflow:hidden}
.t{position:absolute;overflow:hidden;white-space:pre;display:flex}.t>span{flex:none}.t.wrap{display:block}.lines.wrap .line{white-space:pre-wrap;overflow-wrap:anywhere}
.k-button,.k-statusbar .t,.tab,.arrow{box-shadow:inset -1px -1px #000,inset 1px 1px #fff,inset -2px -2px #808080,inset 2px 2px #dfdfdf}
.k-button{background:#c0c0c0}
.k-edit,.k-memo,.k-listbox,.k-combobox{box-shadow:inset -1px -1px #fff,inset 1px 1px #808080,inset -2px -2px #dfdfdf,inset 2px 2px #000}
.box,.dot{position:absolute;left:0;width:13px;height:13px;box-sizing:border-box;background:#fff;box-shadow:inset -1px -1px #fff,inset 1px 1px #808080,inset -2px -2px #dfdfdf,inset 2px 2px #000}
.dot{border-radius:50%;width:12px;height:12px}
.frame{position:absolute;left:0;right:0;bottom:0;border:2px groove #fff}
.k-groupbox>.t,.k-radiogroup>.t{background:inherit;padding:0 1px;background-color:#c0c0c0}
.item{position:absolute}
.k-panel{box-shadow:inset -1px -1px #808080,inset 1px 1px #fff}
.k-bevel{box-shadow:inset -1px -1px #fff,inset 1px 1px #808080}
.k-shape{background:#fff;outline:1px solid #000;outline-offset:-1px}
.c.grows,.c.grows>.t{overflow:visible}
.k-tabsheet{background:#c0c0c0}
.tabs{position:absolute;left:2px;top:2px;height:20px;display:flex;white-space:pre}.tab{padding:2px 6px;background:#c0c0c0}.tab.active{margin-top:-2px;padding-bottom:4px}
.sheetframe{position:absolute;left:0;right:0;top:22px;bottom:0;box-shadow:inset -1px -1px #000,inset 1px 1px #fff,inset -2px -2px #808080,inset 2px 2px #dfdfdf}
.k-statusbar .t{padding-left:2px;box-sizing:border-box}
.arrow{position:absolute;right:2px;top:2px;bottom:2px;width:16px;background:#c0c0c0}
.lines{position:absolute;overflow:hidden}.line{white-space:pre;min-height:1em}
.k-other{outline:1px dashed #404040;outline-offset:-1px;background:#e8e8e8}.cls{font:10px monospace;color:#404040;padding:1px}
.glyph{position:absolute;width:16px;height:16px;background:#808080}
.mark-overflow{outline:2px solid #e00000;outline-offset:-1px;background-color:rgba(255,0,0,.15)}
.mark-overflow.mark-inform{outline-color:#888;background-color:rgba(128,128,128,.2)}
.mark-crowded{outline:2px dashed #e08000;outline-offset:-1px}
.overflow{color:#c00000;font-weight:bold}.crowded{color:#b06000}
u.misspelt{text-decoration:underline wavy #d00000}
)CSS";

// Records what the browser really drew, beside what the layout asked for. data-drawn is relative
// to the client area and rounded, like data-box. For unwrapped texts the span's own width is
// taken, since scrollWidth leaves out what sticks out to the left of a centred or right-aligned
// text; data-scroll holds the drawn width and then the room.
const char* const kMeasureScript = R"JS(for (const e of document.querySelectorAll('[data-box]')) {
  const c = e.closest('.client').getBoundingClientRect(), r = e.getBoundingClientRect();
  e.setAttribute('data-drawn', [r.left - c.left, r.top - c.top, r.width, r.height].map(Math.round).join(','));
}
for (const t of document.querySelectorAll('[data-verdict]')) {
  const s = t.firstElementChild;
  const drawn = s && !t.classList.contains('wrap') ? Math.ceil(s.getBoundingClientRect().width) : t.scrollWidth;
  t.setAttribute('data-scroll', drawn + ',' + t.clientWidth);
}
)JS";

std::string WindowHtml(const FormLayout& layout, engine::CodePage codePage, const std::vector<WidthDiagnosis>* diagnoses,
                       PageFonts& fonts, TextMeasure& measure) {
    return Drawer(layout, codePage, IndexOf(diagnoses), fonts, measure).Window();
}

std::string EditableWindowHtml(const FormLayout& layout, engine::CodePage codePage,
                               const std::vector<WidthDiagnosis>* diagnoses, PageFonts& fonts, TextMeasure& measure,
                               const std::string& section) {
    const DiagnosisIndex marks = IndexOf(diagnoses);
    Drawer drawer(layout, codePage, marks, fonts, measure);
    drawer.MarkKeysOf(&section);
    return drawer.Window();
}

std::string EditableControlHtml(const FormLayout& layout, engine::CodePage codePage,
                                const std::vector<WidthDiagnosis>* diagnoses, PageFonts& fonts, TextMeasure& measure,
                                const std::string& section, int component) {
    const DiagnosisIndex marks = IndexOf(diagnoses);
    Drawer drawer(layout, codePage, marks, fonts, measure);
    drawer.MarkKeysOf(&section);
    return drawer.Control(component);
}

std::string FormPageHtml(const FormPage& page, PageFonts& fonts, TextMeasure& measure) {
    const std::string title = HtmlEscape(page.path);
    std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                      "</title><link rel=\"stylesheet\" href=\"" + page.styleUrl +
                      "\"><link rel=\"stylesheet\" href=\"" + page.fontsUrl + "\"></head><body>\n";
    out += "<p><a href=\"" + page.indexUrl + "\">All forms</a></p>\n<h1>" + title + "</h1>\n";
    out += "<p>Section [" + HtmlText(page.section, page.codePage) + "], " + std::to_string(page.textsTranslated) +
           " texts translated. 96 pixels per inch.</p>\n";
    fonts.TakeUsed();
    out += "<div class=\"pair\"><figure id=\"original\"><figcaption>Original</figcaption>" +
           WindowHtml(*page.original, page.codePage, nullptr, fonts, measure) +
           "</figure><figure id=\"translated\"><figcaption>Translated</figcaption>" +
           WindowHtml(*page.translated, page.codePage, page.diagnoses, fonts, measure) + "</figure></div>\n";

    // The sheets of page controls that the window does not show, each
    // drawn as a click on its tab would show it: the page control alone
    // with that sheet.
    const DiagnosisIndex none, marks = IndexOf(page.diagnoses);
    std::string sheets;
    for (std::size_t i = 0; i < page.translated->components.size(); ++i) {
        const Component& c = page.translated->components[i];
        if (!IsPager(c.kind) || !OnVisibleParents(*page.translated, static_cast<int>(i))) continue;
        for (int s : c.children) {
            const Component& sheet = page.translated->components[s];
            if (sheet.kind != ControlKind::TabSheet || s == c.activeSheet || !sheet.visible) continue;
            const int pc = static_cast<int>(i);
            sheets += "<h3>" + HtmlText(c.name, page.codePage) + ": " +
                      HtmlText(sheet.name.empty() ? sheet.className : sheet.name, page.codePage) + " \"" +
                      HtmlText(WithoutAccelerators(sheet.caption), page.codePage) + "\"</h3>\n<div class=\"pair\"><figure>" +
                      Drawer(*page.original, page.codePage, none, fonts, measure).Sheet(pc, s) + "</figure><figure>" +
                      Drawer(*page.translated, page.codePage, marks, fonts, measure).Sheet(pc, s) + "</figure></div>\n";
        }
    }
    if (!sheets.empty()) out += "<h2>Sheets not shown above</h2>\n" + sheets;
    // Controls the form hides may be shown by the program: their texts are
    // measured too, so they are drawn too.
    {
        FormLayout original = *page.original, translated = *page.translated;
        ShowHiddenControls(original);
        if (ShowHiddenControls(translated))
            out += "<h2>With the controls the form hides (Visible = False) shown</h2>\n<div class=\"pair\"><figure>" +
                   WindowHtml(original, page.codePage, nullptr, fonts, measure) + "</figure><figure>" +
                   WindowHtml(translated, page.codePage, page.diagnoses, fonts, measure) + "</figure></div>\n";
    }
    if (!page.translated->menuItems.empty()) {
        out += "<h2>Main menu (not measured: menus grow with their items)</h2><ul class=\"menu\">";
        for (const auto& [depth, caption] : page.translated->menuItems)
            out += "<li style=\"margin-left:" + Px(depth * 20) + "\">" +
                   HtmlText(WithoutAccelerators(caption), page.codePage) + "</li>";
        out += "</ul>\n";
    }
    out += "<h2>Findings</h2>\n";
    if (!page.findings || page.findings->empty()) {
        out += "<p>None.</p>\n";
    } else {
        out += "<table><tr><th>kind</th><th>key</th><th>line</th><th>why</th></tr>\n";
        for (const engine::Finding& f : *page.findings) {
            const std::string kind = engine::FindingKindName(f.kind);
            out += "<tr class=\"" + kind + "\"><td>" + kind + "</td><td>" + HtmlText(f.key, page.codePage) +
                   "</td><td>" + (f.line > 0 ? std::to_string(f.line) : std::string()) + "</td><td>" +
                   ReasonHtml(f, page.codePage) + "</td></tr>\n";
        }
        out += "</table>\n";
    }
    out += "<h2>Fonts</h2><ul class=\"fonts\">";
    for (const std::string& line : fonts.TakeUsed()) out += "<li>" + HtmlEscape(line) + "</li>";
    out += "</ul>\n";
    out += "<p>Not measured: hints, menu items, tabs, the title bar and the items of list and combo boxes.</p>\n";
    out += "<script>\n" + std::string(kMeasureScript) + "</script>\n</body></html>\n";
    return out;
}

}  // namespace vsk::preview
