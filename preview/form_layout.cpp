/*
 * Turns the object tree of a form into a flat list of components with their rectangles, fonts,
 * colours and texts. `LayOutForm` settles the form's scale, font and client size, then `Builder`
 * appends the components depth first, `AlignTree` docks the aligned ones from the outside in, and
 * `MarkShown` works out what can be seen. Each step needs the one before it to be complete.
 * Components refer to parents, children and active sheets by index into the one vector, which
 * stays valid while that vector grows. The remaining functions answer questions about a finished
 * layout or switch what it shows.
 */
#include "preview/form_layout.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "language/ascii_case.h"
#include "preview/text_wrap.h"

namespace vsk::preview {
namespace {

using engine::UpperAsciiCopy;

// A number beyond what a long long holds is as far as it goes: it is held
// to the form's limits below like any other too big.
std::optional<long long> Number(const FormObject& o, std::string_view property) {
    // No value comes back for a missing property, an empty one or one that does not start with a
    // number, so callers can tell these from a stored 0. "$1F" is read as hexadecimal and gives
    // 31.
    const FormProperty* p = o.Find(property);
    if (!p || p->value.empty()) return std::nullopt;
    const bool hex = p->value.front() == '$';
    const char* b = p->value.data() + (hex ? 1 : 0);
    const char* e = p->value.data() + p->value.size();
    long long v = 0;
    const std::from_chars_result r = std::from_chars(b, e, v, hex ? 16 : 10);
    // `from_chars` leaves `v` untouched when the number is too big, so the limit has to be chosen
    // here by the sign.
    if (r.ec == std::errc::result_out_of_range)
        return b < e && *b == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    if (r.ec != std::errc()) return std::nullopt;
    return v;
}

// A number of the form held to lowest..highest: the one place where the
// form's numbers enter the layout.
int NumberIn(const FormObject& o, std::string_view property, int fallback, int lowest, int highest) {
    // The clamp works on the long long, before the cast, so a huge number ends at the limit
    // instead of wrapping round in an int.
    return static_cast<int>(std::clamp<long long>(Number(o, property).value_or(fallback), lowest, highest));
}
int Place(const FormObject& o, std::string_view property) { return NumberIn(o, property, 0, -kMaxLength, kMaxLength); }
// A negative width or height becomes 0, where a place may be negative.
int Size(const FormObject& o, std::string_view property) { return NumberIn(o, property, 0, 0, kMaxLength); }

// A missing property and an empty value both give an empty string; callers use that to apply the
// default of the control's kind.
std::string Ident(const FormObject& o, std::string_view property) {
    const FormProperty* p = o.Find(property);
    return p ? UpperAsciiCopy(p->value) : std::string();
}

// Any word other than the two, and a missing property, leaves the fallback in force.
bool BoolOr(const FormObject& o, std::string_view property, bool fallback) {
    std::string v = Ident(o, property);
    if (v == "TRUE") return true;
    if (v == "FALSE") return false;
    return fallback;
}

// Colours as the classic Windows scheme draws them, 0xRRGGBB.
long ColorValue(const std::string& upper, long fallback) {
    // The names are compared as they stand, so `upper` must already be upper-cased.
    static constexpr std::pair<std::string_view, long> kNamed[] = {
        {"CLBLACK", 0x000000},     {"CLMAROON", 0x800000},    {"CLGREEN", 0x008000},
        {"CLOLIVE", 0x808000},     {"CLNAVY", 0x000080},      {"CLPURPLE", 0x800080},
        {"CLTEAL", 0x008080},      {"CLGRAY", 0x808080},      {"CLSILVER", 0xC0C0C0},
        {"CLRED", 0xFF0000},       {"CLLIME", 0x00FF00},      {"CLYELLOW", 0xFFFF00},
        {"CLBLUE", 0x0000FF},      {"CLFUCHSIA", 0xFF00FF},   {"CLAQUA", 0x00FFFF},
        {"CLWHITE", 0xFFFFFF},     {"CLBTNFACE", 0xC0C0C0},   {"CLWINDOW", 0xFFFFFF},
        {"CLWINDOWTEXT", 0x000000}, {"CLBTNTEXT", 0x000000},  {"CLINFOBK", 0xFFFFE1},
        {"CLINFOTEXT", 0x000000},  {"CLHIGHLIGHT", 0x000080}, {"CLHIGHLIGHTTEXT", 0xFFFFFF},
        {"CLGRAYTEXT", 0x808080},  {"CLBTNSHADOW", 0x808080}, {"CLBTNHIGHLIGHT", 0xFFFFFF},
        {"CLAPPWORKSPACE", 0x808080}, {"CLMENU", 0xC0C0C0},   {"CLMENUTEXT", 0x000000},
        {"CLCAPTIONTEXT", 0xFFFFFF}, {"CLACTIVECAPTION", 0x000080}, {"CLSCROLLBAR", 0xC0C0C0},
        {"CLWINDOWFRAME", 0x000000}, {"CLCREAM", 0xF0FBFF},   {"CLMONEYGREEN", 0xC0DCC0},
        {"CLSKYBLUE", 0xA6CAF0},   {"CLMEDGRAY", 0xA4A0A0},
    };
    for (const auto& [name, value] : kNamed)
        if (name == upper) return value;
    // Has to come before the number is parsed, as the code below reads the first character.
    if (upper.empty()) return fallback;
    long v = 0;
    const char* b = upper.data();
    const char* e = b + upper.size();
    bool hex = *b == '$';
    // The value holds red in its lowest byte, so the return swaps the outer bytes: $000000FF is
    // 0xFF, which becomes 0xFF0000, red.
    if (std::from_chars(b + (hex ? 1 : 0), e, v, hex ? 16 : 10).ec != std::errc() || v < 0) return fallback;
    // The form writes $00BBGGRR.
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

// As Windows' MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
    // The product is formed in a long long, since two ints can overflow an int. Half the divisor
    // is added with the sign of the product: 10 * 96 / 120 is (960 + 60) / 120 = 8, and -5 * 1 / 2
    // gives -3. The callers pass a positive divisor.
    const long long p = static_cast<long long>(a) * b;
    return static_cast<int>((p + (p < 0 ? -c / 2 : c / 2)) / c);
}

// A form made at another resolution (PixelsPerInch) is scaled to the
// screen's, 96, when it opens: places and sizes, and the font sizes it sets.
// Both keep what they give within the form's limits (a form made at 1 pixel
// per inch grows 96 times).
struct Scale {
    // Must be at least 1, as both functions divide by it. At 96 they do not scale; at 120 a length
    // of 150 becomes 120.
    int ppi = 96;
    int Length(int v) const { return ppi == 96 ? v : std::clamp(MulDiv(v, 96, ppi), -kMaxLength, kMaxLength); }
    int FontHeight(int height) const {
        // The scaling goes through whole point sizes rather than straight from pixels to pixels.
        // At 120 per inch a height of -13 is 10 pt, scaled to 8 pt, which is -11; scaling the
        // pixels directly would have given -10.
        if (ppi != 96 && height < 0) {
            const int size = MulDiv(-height, 72, 96);
            height = -MulDiv(MulDiv(size, 96, ppi), 96, 72);
        }
        return std::clamp(height, -kMaxLength, kMaxLength);
    }
};

// What a component hands down to its children. The colour is 0xRRGGBB, and 1 is the number of
// DEFAULT_CHARSET.
struct FontAndColor {
    FontSpec font;
    long color = 0;
    int charset = 1;
};

// The character sets a form names, as Windows numbers them.
int CharsetValue(const std::string& upper, int fallback) {
    // A name from the table wins, then a plain decimal number is taken as it is, and anything else
    // leaves the fallback, which is the parent's character set.
    static constexpr std::pair<std::string_view, int> kNamed[] = {
        {"ANSI_CHARSET", 0},       {"DEFAULT_CHARSET", 1},   {"SYMBOL_CHARSET", 2},
        {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129}, {"GB2312_CHARSET", 134},
        {"CHINESEBIG5_CHARSET", 136}, {"OEM_CHARSET", 255},  {"GREEK_CHARSET", 161},
        {"TURKISH_CHARSET", 162},  {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},
        {"BALTIC_CHARSET", 186},   {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},
        {"EASTEUROPE_CHARSET", 238},
    };
    for (const auto& [name, value] : kNamed)
        if (name == upper) return value;
    int v = 0;
    if (!upper.empty() && std::from_chars(upper.data(), upper.data() + upper.size(), v).ec == std::errc()) return v;
    return fallback;
}

// The font a component draws with: its parent's where ParentFont leaves it
// so, each Font property the form gives replacing the parent's.
FontAndColor FontOf(const FormObject& o, const FontAndColor& parent, const Scale& scale) {
    // Starting from a copy of the parent's values means that an object without Font properties
    // ends up with exactly those. What decides is which properties are present, one by one.
    FontAndColor f = parent;
    if (const FormProperty* p = o.Find("Font.Name"); p && p->text) f.font.name = *p->text;
    // `Number` is asked first because `NumberIn` would turn a missing property into 0 and wipe out
    // the inherited height. A stored height wins over a stored size; a size of 8 becomes -11.
    if (Number(o, "Font.Height"))
        f.font.height = scale.FontHeight(NumberIn(o, "Font.Height", 0, -kMaxLength, kMaxLength));
    else if (Number(o, "Font.Size"))
        f.font.height = scale.FontHeight(-MulDiv(NumberIn(o, "Font.Size", 0, -kMaxLength, kMaxLength), 96, 72));
    if (const FormProperty* p = o.Find("Font.Style")) {
        // Style is a set that replaces the inherited one as a whole: all four flags are assigned,
        // so an empty set turns off a parent's bold.
        std::string s = UpperAsciiCopy(p->value);
        f.font.bold = s.find("FSBOLD") != std::string::npos;
        f.font.italic = s.find("FSITALIC") != std::string::npos;
        f.font.underline = s.find("FSUNDERLINE") != std::string::npos;
        f.font.strikeOut = s.find("FSSTRIKEOUT") != std::string::npos;
    }
    // The inherited colour is the fallback, so an unreadable value changes nothing.
    if (const FormProperty* p = o.Find("Font.Color")) f.color = ColorValue(UpperAsciiCopy(p->value), f.color);
    if (const FormProperty* p = o.Find("Font.Charset")) f.charset = CharsetValue(UpperAsciiCopy(p->value), f.charset);
    return f;
}

// A status bar docks at the bottom only while no Align is stored; a stored alNone is not empty and
// leaves it where it is.
Align AlignOf(const FormObject& o, ControlKind kind) {
    std::string a = Ident(o, "Align");
    if (a == "ALTOP") return Align::Top;
    if (a == "ALBOTTOM") return Align::Bottom;
    if (a == "ALLEFT") return Align::Left;
    if (a == "ALRIGHT") return Align::Right;
    if (a == "ALCLIENT") return Align::Client;
    if (a.empty() && kind == ControlKind::StatusBar) return Align::Bottom;
    return Align::None;
}

// Sizes the class library gives a control that the form does not store.
Rect DefaultSize(ControlKind kind) {
    // `Add` uses width and height separately, each only where the form lacks that property, and
    // ignores the place. A status bar needs no width here, since docking at the bottom gives it
    // its parent's.
    switch (kind) {
        case ControlKind::Button: return {0, 0, 75, 25};
        case ControlKind::CheckBox: return {0, 0, 97, 17};
        case ControlKind::RadioButton: return {0, 0, 113, 17};
        case ControlKind::Edit: return {0, 0, 121, 21};
        case ControlKind::ComboBox: return {0, 0, 145, 21};
        case ControlKind::Memo: return {0, 0, 185, 89};
        case ControlKind::GroupBox:
        case ControlKind::RadioGroup: return {0, 0, 185, 105};
        case ControlKind::Panel: return {0, 0, 185, 41};
        case ControlKind::ListBox: return {0, 0, 121, 97};
        case ControlKind::Bevel: return {0, 0, 50, 50};
        case ControlKind::PageControl: return {0, 0, 289, 193};
        case ControlKind::StatusBar: return {0, 0, 0, 19};
        case ControlKind::Label: return {0, 0, 0, 13};
        default: return {0, 0, 0, 0};
    }
}

// Walks the objects and appends a component for each one that is drawn, while menus go to lists of
// their own. It keeps a reference to the layout and a pointer to the measure, so both must outlive
// it. The measure may be null; labels then keep their stored size and fixed widths stand in for
// measured ones. It does not align anything, as that needs the finished list.
class Builder {
public:
    Builder(FormLayout& layout, engine::CodePage codePage, TextMeasure* measure, Scale scale)
        : layout_(layout), codePage_(codePage), measure_(measure), scale_(scale) {}

    // Going through the children in file order is what makes index order the creation order, on
    // which `AlignChildren` relies for ties.
    void AddChildren(const FormObject& o, int parentIndex, const FontAndColor& parentFont) {
        for (const FormObject& child : o.children) Add(child, parentIndex, parentFont);
    }

    // Adds one object and, through `AddChildren`, everything below it. An object that is not drawn
    // returns early, and its children are left out with it.
    void Add(const FormObject& o, int parentIndex, const FontAndColor& parentFont) {
        ControlKind kind = KindOfClass(o.className);
        if (kind == ControlKind::MainMenu) {
            CollectMenu(o, 0);
            return;
        }
        // Either dimension is taken as a sign that an unknown class has a window. One with just
        // Left and Top and no children is dropped; with a Width it becomes a box.
        bool stored = o.Find("Width") || o.Find("Height");
        if (kind == ControlKind::NonVisual || kind == ControlKind::MenuItem ||
            (kind == ControlKind::Other && !stored && o.children.empty()))
            return;  // no window: not drawn
        Component c;
        c.name = o.name;
        c.className = o.className;
        c.kind = kind;
        c.parent = parentIndex;
        // Stands in for each dimension the form does not store: a button with only a Width of 100
        // gets 100 x 25.
        Rect d = DefaultSize(kind);
        c.stored = {scale_.Length(Place(o, "Left")), scale_.Length(Place(o, "Top")),
                    o.Find("Width") ? scale_.Length(Size(o, "Width")) : d.width,
                    o.Find("Height") ? scale_.Length(Size(o, "Height")) : d.height};
        // A sheet or a notebook's page fills its pager whatever it stores.
        if (kind == ControlKind::TabSheet && parentIndex >= 0 && IsPager(layout_.components[parentIndex].kind))
            c.stored = SheetArea(layout_.components[parentIndex].kind, layout_.components[parentIndex].stored);
        // From here on only `bounds` changes. `stored` keeps the form's own rectangle, which the
        // alignment needs for its order and a right-justified label for its right edge.
        c.bounds = c.stored;
        c.align = AlignOf(o, kind);
        c.visible = BoolOr(o, "Visible", true);
        // `f` is also what the children inherit, further down.
        FontAndColor f = FontOf(o, parentFont, scale_);
        c.font = f.font;
        c.font.codePage = codePage_;
        c.fontColor = f.color;
        c.charset = f.charset;
        // These kinds have a white background, both when no colour is stored and when the stored
        // one cannot be read.
        const bool windowColored = kind == ControlKind::Edit || kind == ControlKind::Memo ||
                                   kind == ControlKind::ListBox || kind == ControlKind::ComboBox;
        if (const FormProperty* p = o.Find("Color"))
            c.color = ColorValue(UpperAsciiCopy(p->value), windowColored ? 0xFFFFFF : 0xC0C0C0);
        else if (windowColored)
            c.color = 0xFFFFFF;
        else if (kind == ControlKind::Panel || kind == ControlKind::Button || kind == ControlKind::StatusBar)
            c.color = 0xC0C0C0;
        // The text shown by an edit or a combo box is in its Text property; the rest is handled as
        // a caption all the same, so later code needs one field only.
        std::string_view textProperty =
            kind == ControlKind::Edit || kind == ControlKind::ComboBox ? "Text" : "Caption";
        if (const FormProperty* p = o.Find(textProperty)) {
            c.hasCaption = true;
            c.caption = CaptionInCodePage(*p, codePage_);
        } else if (kind == ControlKind::StatusBar) {
            // Reached only when the status bar has no Caption property.
            if (const FormProperty* s = o.Find("SimpleText"); s && s->text) {
                c.hasCaption = true;
                c.caption = *s->text;
            }
        }
        // Items come before Lines if an object has both; `itemsProperty` remembers which of them
        // the entries were read from.
        if (const FormProperty* p = o.Find("Items.Strings")) {
            c.items = p->entries;
            c.itemsProperty = "Items";
        } else if (const FormProperty* l = o.Find("Lines.Strings")) {
            c.items = l->entries;
            c.itemsProperty = "Lines";
        }
        // A form leaves out properties that have their default value, so each fallback has to be
        // the default of that kind of control.
        c.autoSize = BoolOr(o, "AutoSize", kind == ControlKind::Label);
        c.wordWrap = BoolOr(o, "WordWrap", kind == ControlKind::Memo);
        c.showAccelChar = BoolOr(o, "ShowAccelChar", true);
        // An empty string means that the property is not stored, which on a panel stands for
        // centred. A stored taLeftJustify is not empty and gives left there too.
        std::string alignment = Ident(o, "Alignment");
        c.alignment = alignment == "TARIGHTJUSTIFY" ? TextAlignment::Right
                      : alignment == "TACENTER"     ? TextAlignment::Center
                      : alignment.empty() && kind == ControlKind::Panel ? TextAlignment::Center
                                                                        : TextAlignment::Left;
        // A stored 0 or negative number counts as one column.
        c.columns = NumberIn(o, "Columns", 1, 1, kMaxColumns);
        if (kind == ControlKind::Button) Glyph(o, c);
        // With a "0" 6 pixels wide the text starts at 13 + 3 = 16, the same as without a measure.
        if (kind == ControlKind::CheckBox || kind == ControlKind::RadioButton || kind == ControlKind::RadioGroup)
            c.boxTextOffset = 13 + (measure_ ? measure_->LineWidth(c.font, "0") / 2 : 3);
        // Only an unaligned label is fitted here; an aligned one gets its rectangle from
        // `AlignChildren`.
        if (kind == ControlKind::Label && c.autoSize && measure_ && c.align == Align::None) FitLabel(c);

        // The index is taken before the push and used from then on: `c` is moved from, and a
        // reference into the vector would dangle once the children make it grow.
        const int index = static_cast<int>(layout_.components.size());
        layout_.components.push_back(std::move(c));
        if (parentIndex >= 0)
            layout_.components[parentIndex].children.push_back(index);
        else
            layout_.roots.push_back(index);
        // The children come after the push, because they look up their parent by index and enter
        // themselves in its list.
        AddChildren(o, index, f);
        // The active sheet can be chosen only now that the sheets exist as components.
        if (IsPager(kind)) layout_.components[index].activeSheet = ActiveSheet(o, layout_.components[index]);
    }

    // The sheet a pager opens on: the PageIndex-th (a notebook's and a
    // tabbed notebook's, counted among their pages), else the one
    // ActivePage names (a page control's sheet by its name, a notebook's
    // page by its caption), else the first.
    int ActiveSheet(const FormObject& o, const Component& pager) const {
        // Only sheets are counted, so another control placed directly on the pager does not shift
        // PageIndex. The result is a component index, or -1 for a pager without sheets.
        std::vector<int> sheets;
        for (int s : pager.children)
            if (layout_.components[s].kind == ControlKind::TabSheet) sheets.push_back(s);
        if (sheets.empty()) return -1;
        // An index outside the sheets is ignored, and the search goes on with ActivePage.
        if (auto index = Number(o, "PageIndex"); index && *index >= 0 && *index < static_cast<long>(sheets.size()))
            return sheets[static_cast<std::size_t>(*index)];
        if (const FormProperty* p = o.Find("ActivePage"); p && !p->value.empty()) {
            // `text` is set when the property holds a string. Only then is it compared with
            // captions as well; a bare identifier can match just a sheet's name. Letter case is
            // ignored in both.
            const std::string wanted = UpperAsciiCopy(p->text.value_or(p->value));
            for (int s : sheets) {
                const Component& sheet = layout_.components[s];
                if ((!sheet.name.empty() && UpperAsciiCopy(sheet.name) == wanted) ||
                    (p->text && sheet.hasCaption && UpperAsciiCopy(sheet.caption) == wanted))
                    return s;
            }
        }
        return sheets.front();
    }

    // A bit button's or speed button's glyph: its own picture's width
    // (NumGlyphs pictures side by side), or a bit button's stock one.
    void Glyph(const FormObject& o, Component& c) const {
        // Other button classes leave here with their glyph fields untouched.
        const std::string cls = UpperAsciiCopy(c.className);
        if (cls != "TBITBTN" && cls != "TSPEEDBUTTON") return;
        if (const FormProperty* g = o.Find("Glyph.Data")) {
            // A count of 0, also used when NumGlyphs is missing, asks `GlyphWidthOf` to work it
            // out from the shape of the picture.
            c.glyphWidth = GlyphWidthOf(g->value, NumberIn(o, "NumGlyphs", 0, 0, 4));
            if (c.glyphWidth == 0) c.glyphWidth = 16;  // unreadable: the usual size
        } else if (cls == "TBITBTN" && !Ident(o, "Kind").empty() && Ident(o, "Kind") != "BKCUSTOM") {
            c.glyphWidth = 18;  // the class library's stock glyphs are 18 x 18
        }
        c.hasGlyph = c.glyphWidth > 0;
        c.flat = BoolOr(o, "Flat", false);
        c.glyphSpacing = NumberIn(o, "Spacing", 4, -1, kMaxLength);
        c.glyphMargin = NumberIn(o, "Margin", -1, -1, kMaxLength);
        const std::string layout = Ident(o, "Layout");
        // Beside is also the answer when no Layout is stored.
        c.glyphBeside = layout != "BLGLYPHTOP" && layout != "BLGLYPHBOTTOM";
    }

    // An AutoSize label takes the size of its caption; right-justified, it
    // keeps its right edge.
    void FitLabel(Component& c) {
        // Uses the measure without a check, so the caller must have made sure that there is one,
        // as `Add` does.
        const FontMetrics m = measure_->Metrics(c.font);
        const std::string shown = ShownCaption(c);
        if (c.wordWrap) {
            // Wrapped in the stored width: it grows downwards.
            const std::size_t lines = WrapLines(*measure_, c.font, shown, c.stored.width).size();
            c.bounds.height = ClampedCoordinate(static_cast<long long>(std::max<std::size_t>(1, lines)) * m.height);
            // Wrapping leaves left edge and width as stored, so the code below is for unwrapped
            // labels.
            return;
        }
        const std::vector<std::string_view> lines = CaptionLines(shown);
        const int widest = WidestLine(*measure_, c.font, shown);
        // Reckoned from the stored rectangle: with left 10 and width 100 the right edge is 110, so
        // a caption 60 pixels wide starts at 50.
        if (c.alignment == TextAlignment::Right) c.bounds.left = c.stored.Right() - widest;
        c.bounds.width = widest;
        c.bounds.height = ClampedCoordinate(static_cast<long long>(lines.size()) * m.height);
    }

    // Adds the items in reading order, each before its own subitems, with the depth counted from 0
    // at the menu bar. A child that is no menu item is skipped together with what is below it.
    void CollectMenu(const FormObject& o, int depth) {
        for (const FormObject& item : o.children) {
            if (KindOfClass(item.className) != ControlKind::MenuItem) continue;
            const FormProperty* p = item.Find("Caption");
            std::string caption = p ? p->text.value_or(p->value) : std::string();
            // The bar gets just the visible top-level captions, while the full list on the next
            // line takes hidden items too.
            if (depth == 0 && BoolOr(item, "Visible", true)) layout_.menuBar.push_back(caption);
            layout_.menuItems.emplace_back(depth, caption);
            CollectMenu(item, depth + 1);
        }
    }

private:
    FormLayout& layout_;
    engine::CodePage codePage_;
    TextMeasure* measure_;
    Scale scale_;
};

// Aligned children fill their parent's client area as the class library
// does it: all alTop ones from the top down, then alBottom from the bottom
// up, then alLeft, alRight, and alClient takes what is left. Within one
// alignment they keep their order by stored place, creation order breaking
// ties. Hidden controls take no room.
void AlignChildren(FormLayout& layout, const std::vector<int>& children, Rect area) {
    // Lists the visible children of one alignment in creation order. Unaligned children are in
    // none of the lists and keep their bounds.
    auto of = [&](Align a) {
        std::vector<int> v;
        for (int i : children)
            if (layout.components[i].align == a && layout.components[i].visible) v.push_back(i);
        return v;
    };
    auto at = [&](int i) -> Component& { return layout.components[i]; };
    std::vector<int> tops = of(Align::Top), bottoms = of(Align::Bottom), lefts = of(Align::Left),
                     rights = of(Align::Right), clients = of(Align::Client);
    // The sort must be stable, or controls with the same top could swap their creation order.
    std::stable_sort(tops.begin(), tops.end(), [&](int a, int b) { return at(a).stored.top < at(b).stored.top; });
    // The lowest control comes first, as it takes the outermost strip; the right-aligned ones are
    // sorted by right edge for the same reason.
    std::stable_sort(bottoms.begin(), bottoms.end(),
                     [&](int a, int b) { return at(a).stored.Bottom() > at(b).stored.Bottom(); });
    std::stable_sort(lefts.begin(), lefts.end(), [&](int a, int b) { return at(a).stored.left < at(b).stored.left; });
    std::stable_sort(rights.begin(), rights.end(),
                     [&](int a, int b) { return at(a).stored.Right() > at(b).stored.Right(); });
    // Thousands of aligned controls add up past any window: the area is held
    // within kMaxCoordinate as it shrinks.
    const auto take = [](int& from, int amount) { from = ClampedCoordinate(static_cast<long long>(from) - amount); };
    // Each control keeps its height and takes the full width that is left. In an area of 200 x
    // 100, heights of 20 and 30 end up at tops 0 and 20, and 200 x 50 remains from top 50.
    for (int i : tops) {
        Rect& r = at(i).bounds;
        r = {area.left, area.top, area.width, r.height};
        area.top = ClampedCoordinate(static_cast<long long>(area.top) + r.height);
        take(area.height, r.height);
    }
    // Only the height shrinks here, which moves the area's bottom edge up for the next control. In
    // the 50 pixels left above, a control 10 high is placed at 90.
    for (int i : bottoms) {
        Rect& r = at(i).bounds;
        r = {area.left, ClampedCoordinate(static_cast<long long>(area.Bottom()) - r.height), area.width, r.height};
        take(area.height, r.height);
    }
    // Comes after the top and bottom strips, so side controls reach only from the last top strip
    // to the first bottom one.
    for (int i : lefts) {
        Rect& r = at(i).bounds;
        r = {area.left, area.top, r.width, area.height};
        area.left = ClampedCoordinate(static_cast<long long>(area.left) + r.width);
        take(area.width, r.width);
    }
    for (int i : rights) {
        Rect& r = at(i).bounds;
        r = {ClampedCoordinate(static_cast<long long>(area.Right()) - r.width), area.top, r.width, area.height};
        take(area.width, r.width);
    }
    // All client-aligned controls get the same rectangle and lie over each other. The area can
    // have gone below zero when the strips need more than the parent has, hence the limit at 0.
    for (int i : clients) at(i).bounds = {area.left, area.top, std::max(0, area.width), std::max(0, area.height)};
}

// Works from the outside in: the bounds of a component must be final before its client area can be
// shared out among its children. No component is added during the walk, so the references into the
// vector hold.
void AlignTree(FormLayout& layout, const std::vector<int>& children, const Rect& area, TextMeasure* measure) {
    AlignChildren(layout, children, area);
    for (int i : children) {
        Component& c = layout.components[i];
        if (c.children.empty()) continue;
        if (IsPager(c.kind)) {
            // Every sheet fills the page control's display area, every page
            // its notebook.
            for (int s : c.children) {
                // Taken from the pager's final bounds, not its stored ones, since alignment may
                // have stretched it. It is done before the recursion so that the controls on each
                // sheet are aligned in the sheet's new size.
                Component& sheet = layout.components[s];
                if (sheet.kind != ControlKind::TabSheet) continue;
                sheet.bounds = SheetArea(c.kind, c.bounds);
            }
        }
        AlignTree(layout, c.children, ClientAreaOf(c, measure), measure);
    }
}

// A component is shown when it and all its ancestors are visible and none of the sheets on the way
// is an inactive one. Hidden branches are walked too, so that flags from an earlier call do not
// linger.
void MarkShown(FormLayout& layout, const std::vector<int>& children, bool parentShown) {
    for (int i : children) {
        Component& c = layout.components[i];
        c.shown = parentShown && c.visible;
        if (c.kind == ControlKind::TabSheet && c.parent >= 0 && layout.components[c.parent].activeSheet != i)
            c.shown = false;
        MarkShown(layout, c.children, c.shown);
    }
}

}  // namespace

bool IsPager(ControlKind kind) { return kind == ControlKind::PageControl || kind == ControlKind::Notebook; }

// The tabs take 24 pixels at the top and the border 4 on the other sides: a page control of 289 x
// 193 leaves a sheet of 281 x 165 at 4, 24. The place is relative to the pager.
Rect SheetArea(ControlKind pagerKind, const Rect& pager) {
    if (pagerKind == ControlKind::Notebook) return {0, 0, std::max(0, pager.width), std::max(0, pager.height)};
    return {4, 24, std::max(0, pager.width - 8), std::max(0, pager.height - 28)};
}

// Gives a caption as bytes of the form's code page. Usually the reader's decoded text serves; a
// string the reader left in its source notation is decoded here, quoted runs and #codes in turn.
// 'A'#8364'B' becomes A, the code page's byte for character 8364, and B, with a question mark
// where the code page has no such character.
std::string CaptionInCodePage(const FormProperty& p, engine::CodePage codePage) {
    if (!p.text) return p.value;
    const std::string& v = p.value;
    // Only a wide string (a code above 255) is left undecoded by the reader.
    if (*p.text != v || v.empty() || (v.front() != '#' && v.front() != '\'')) return *p.text;
    std::string out;
    std::size_t i = 0;
    while (i < v.size()) {
        if (v[i] == '\'') {
            for (++i; i < v.size(); ++i) {
                // Within quotes a doubled quote stands for one, as in 'it''s'; a single one ends
                // the run.
                if (v[i] != '\'') {
                    out += v[i];
                } else if (i + 1 < v.size() && v[i + 1] == '\'') {
                    out += '\'';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else if (v[i] == '#') {
            // At most seven digits are read, so the number fits a long. An eighth would be neither
            // a quote nor a #, and the text is then returned as the reader gave it.
            long code = 0;
            std::size_t start = ++i;
            while (i < v.size() && v[i] >= '0' && v[i] <= '9' && i - start < 7) code = code * 10 + (v[i++] - '0');
            if (i == start) return *p.text;
            const std::optional<unsigned char> b = engine::FromUnicode(codePage, static_cast<char32_t>(code));
            out += b ? static_cast<char>(*b) : '?';
        } else {
            return *p.text;  // not a string after all
        }
    }
    return out;
}

int GlyphWidthOf(std::string_view glyphData, int numGlyphs) {
    // The class library's bitmap stream: its length (4 bytes), then a
    // bitmap file: the 14-byte file header, the info header with the width
    // and height (4 bytes each, little-endian) after its own size.
    std::string hex;
    // Keeping just the hex digits drops braces, blanks and line breaks, so that two characters
    // make one byte from here on.
    for (char ch : glyphData)
        if (std::isxdigit(static_cast<unsigned char>(ch))) hex += ch;
    auto byteAt = [&](std::size_t k) -> int {
        int v = 0;
        std::from_chars(hex.data() + 2 * k, hex.data() + 2 * k + 2, v, 16);
        return v;
    };
    // 60 digits are 30 bytes, exactly as far as the reads below go: the height takes bytes 26 to
    // 29. Checking the size first also covers the two bytes compared here.
    if (hex.size() < 2 * 30 || byteAt(4) != 'B' || byteAt(5) != 'M') return 0;
    auto int32At = [&](std::size_t k) {
        return static_cast<long>(static_cast<unsigned long>(byteAt(k)) | static_cast<unsigned long>(byteAt(k + 1)) << 8 |
                                 static_cast<unsigned long>(byteAt(k + 2)) << 16 |
                                 static_cast<unsigned long>(byteAt(k + 3)) << 24);
    };
    // 22 is the 4-byte length plus the 14-byte file header plus the 4-byte size of the info
    // header. A bitmap stored from the top down has a negative height, so its sign is dropped.
    const long width = int32At(22), height = std::labs(int32At(26));
    if (width <= 0 || width > 4096 || height <= 0) return 0;
    // A count from the form is used as it is. Without one, 32 x 16 is two pictures, 16 wide each,
    // while 20 x 16 is a single one of 20.
    int n = numGlyphs;
    // A picture as wide as a whole number of squares holds that many (up to 4).
    if (n <= 0) n = width % height == 0 && width / height <= 4 ? static_cast<int>(width / height) : 1;
    return static_cast<int>(width / n);
}

// The lines are views into `text`, which must outlive them. There is at least one line, even for
// an empty text, and a break at the end adds an empty one.
std::vector<std::string_view> CaptionLines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    for (;;) {
        std::size_t end = text.find_first_of("\r\n", at);
        out.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) return out;
        // A carriage return with its line feed is one break; either of them alone is one as well.
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

int WidestLine(TextMeasure& measure, const FontSpec& font, std::string_view text) {
    int widest = 0;
    for (std::string_view line : CaptionLines(text)) widest = std::max(widest, measure.LineWidth(font, line));
    return widest;
}

// `sheet` must be a valid component index. Flags are worked out again for the whole form, because
// the change hides one sheet's controls and reveals another's at every depth.
void ShowSheet(FormLayout& layout, int sheet) {
    const int pageControl = layout.components[sheet].parent;
    if (pageControl < 0) return;
    layout.components[pageControl].activeSheet = sheet;
    MarkShown(layout, layout.roots, true);
}

// Tells whether any control had been hidden. Rectangles stay as they were laid out, and sheets
// other than the active one remain out of sight.
bool ShowHiddenControls(FormLayout& layout) {
    bool any = false;
    for (Component& c : layout.components) {
        any = any || !c.visible;
        c.visible = true;
    }
    MarkShown(layout, layout.roots, true);
    return any;
}

// Where ShowAccelChar is off, an ampersand is an ordinary character and stays in the text.
std::string ShownCaption(const Component& c) {
    return c.showAccelChar ? WithoutAccelerators(c.caption) : c.caption;
}

// "&Save && Exit" becomes "Save & Exit"; a lone ampersand at the end disappears.
std::string WithoutAccelerators(std::string_view caption) {
    std::string out;
    out.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

// The area is in the component's own coordinates, with its top left corner as 0, 0. A group box of
// 185 x 105 with text 13 high gives 181 x 88 at 2, 15.
Rect ClientAreaOf(const Component& c, TextMeasure* measure) {
    const Rect whole{0, 0, c.bounds.width, c.bounds.height};
    switch (c.kind) {
        case ControlKind::GroupBox:
        case ControlKind::RadioGroup: {
            const int textHeight = measure ? measure->Metrics(c.font).height : 13;
            return {2, textHeight + 2, std::max(0, c.bounds.width - 4), std::max(0, c.bounds.height - textHeight - 4)};
        }
        case ControlKind::Panel: {
            const int inset = 1;  // the raised outer bevel the panel has by default
            return {inset, inset, std::max(0, c.bounds.width - 2 * inset), std::max(0, c.bounds.height - 2 * inset)};
        }
        default: return whole;
    }
}

int ClampedCoordinate(long long v) { return static_cast<int>(std::clamp<long long>(v, -kMaxCoordinate, kMaxCoordinate)); }

// Bounds are relative to the parent, so the places of all ancestors are added up: a button at 10,
// 10 on a panel at 20, 30 is at 30, 40. Client area insets are not added, since aligned children
// already have them in their bounds. The sum is limited at each step, so deep nesting cannot
// overflow it.
Rect FormLayout::ClientBounds(int index) const {
    Rect r = components[index].bounds;
    long long left = r.left, top = r.top;
    for (int p = components[index].parent; p >= 0; p = components[p].parent) {
        left = std::clamp<long long>(left + components[p].bounds.left, -kMaxCoordinate, kMaxCoordinate);
        top = std::clamp<long long>(top + components[p].bounds.top, -kMaxCoordinate, kMaxCoordinate);
    }
    r.left = static_cast<int>(left);
    r.top = static_cast<int>(top);
    return r;
}

// Nothing here fails on odd input: missing properties get defaults and numbers are held to their
// limits. A null `measure` is allowed.
FormLayout LayOutForm(const FormObject& root, engine::CodePage codePage, TextMeasure* measure) {
    FormLayout layout;
    layout.name = root.name;
    layout.className = root.className;
    if (const FormProperty* p = root.Find("Caption")) layout.caption = p->text.value_or(p->value);
    Scale scale;
    // With Scaled off the scale stays at 96, which means that nothing is resized.
    if (BoolOr(root, "Scaled", true)) scale.ppi = NumberIn(root, "PixelsPerInch", 96, 1, kMaxLength);
    FontAndColor rootFont;
    rootFont.font.codePage = codePage;
    rootFont = FontOf(root, rootFont, scale);
    rootFont.font.codePage = codePage;
    layout.font = rootFont.font;
    layout.hasMenu = root.Find("Menu") != nullptr;
    std::string border = Ident(root, "BorderStyle");
    const bool dialog = border == "BSDIALOG" || border == "BSSINGLE" || border == "BSTOOLWINDOW";
    // Width and Height include the frame and the title bar, so both must be known to get at the
    // client area when the form stores only the outer size.
    const int frame = border == "BSNONE" ? 0 : dialog ? 3 : 4;
    const int captionHeight = border == "BSNONE" ? 0 : 19;
    // The frame, the caption and the menu bar keep their sizes; the client
    // area scales.
    layout.clientWidth = root.Find("ClientWidth") ? scale.Length(Size(root, "ClientWidth"))
                                                  : scale.Length(Size(root, "Width")) - 2 * frame;
    // With a Height of 300 at 96 per inch, a sizeable border and a menu, 300 - 8 - 19 - 19 leaves
    // 254.
    layout.clientHeight = root.Find("ClientHeight")
                              ? scale.Length(Size(root, "ClientHeight"))
                              : scale.Length(Size(root, "Height")) - 2 * frame - captionHeight -
                                    (layout.hasMenu ? 19 : 0);
    // An outer size smaller than the frame would otherwise give a negative client area.
    layout.clientWidth = std::max(0, layout.clientWidth);
    layout.clientHeight = std::max(0, layout.clientHeight);
    Builder builder(layout, codePage, measure, scale);
    builder.AddChildren(root, -1, rootFont);
    // Needs the whole tree built, because docking goes by all siblings at once. `MarkShown` in
    // turn relies on the active sheets that the builder has chosen.
    AlignTree(layout, layout.roots, {0, 0, layout.clientWidth, layout.clientHeight}, measure);
    MarkShown(layout, layout.roots, true);
    return layout;
}

}  // namespace vsk::preview
