#pragma once
// A form as its window shows it: every component with its kind, its place
// in its parent's client area after the class library's alignment, its
// font (inherited where ParentFont says so), its texts and the properties
// that decide how wide a text may be.
#include <string>
#include <string_view>
#include <vector>

#include "preview/control_kinds.h"
#include "preview/form_text_tree.h"
#include "preview/text_measure.h"

namespace vsk::preview {

// The numbers a form gives are held where they enter the layout to what a
// window can have: Windows carries a window's place and size in 16 bits
// (WM_MOVE, WM_SIZE), and no font is taller than a window. What the layout
// adds up from them (aligned controls one after another, places in nested
// parents, a text's width) is held to kMaxCoordinate, so that no sum of
// places, no width and no share of a width overflows, whatever a hostile
// form says.
inline constexpr int kMaxLength = 32767;
inline constexpr int kMaxCoordinate = kMaxTextWidth;  // as far as the widest text reaches
// The class library's radio group has 1 to 16 columns.
inline constexpr int kMaxColumns = 16;

// `v` held to -kMaxCoordinate..kMaxCoordinate.
int ClampedCoordinate(long long v);

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool Overlaps(const Rect& o) const {
        return left < o.Right() && o.left < Right() && top < o.Bottom() && o.top < Bottom();
    }
};

enum class Align { None, Top, Bottom, Left, Right, Client };
enum class TextAlignment { Left, Right, Center };

struct Component {
    std::string name;       // as spelt; empty for an unnamed object
    std::string className;  // as spelt
    ControlKind kind = ControlKind::Other;
    int parent = -1;        // index in FormLayout::components; -1 for the form
    std::vector<int> children;
    // In the parent's client area (the form's: its client area), after
    // alignment; `stored` is what the form file says.
    Rect bounds, stored;
    Align align = Align::None;
    bool visible = true;
    // Drawn at all: visible, its parents too, and on the shown sheet of a
    // page control.
    bool shown = true;
    bool hasCaption = false;
    std::string caption;               // Caption, or Text for edits and combo boxes
    std::vector<std::string> items;    // Items, or Lines of a memo
    std::string itemsProperty;         // "Items" or "Lines": the list the items come from
    FontSpec font;
    long fontColor = 0x000000;  // 0xRRGGBB
    // The font's Font.Charset as a number (DEFAULT_CHARSET, 1, where the form
    // gives none): 0 ANSI, 204 Russian, 238 East European, ...
    int charset = 1;
    long color = -1;            // the background, 0xRRGGBB; -1: the parent's shows through
    bool autoSize = false, wordWrap = false;
    // A label's '&' marks the accelerator (ShowAccelChar, by default); else
    // it is drawn as it stands.
    bool showAccelChar = true;
    TextAlignment alignment = TextAlignment::Left;
    int columns = 1;       // of a radio group
    // A bit button's or speed button's picture beside its text, as the
    // class library lays the two out: the glyph's width (0: none; a bit
    // button's Kind other than bkCustom brings an 18-pixel stock glyph), the
    // Spacing between them (-1: spread evenly) and the Margin from the
    // face's edge (-1: both centred together); a glyph above or below the
    // text (Layout = blGlyphTop, blGlyphBottom) takes none of its width.
    bool hasGlyph = false;
    int glyphWidth = 0;
    int glyphSpacing = 4, glyphMargin = -1;
    bool glyphBeside = true;
    bool flat = false;  // a flat speed button: a 1-pixel edge
    // Where a check box's or radio button's text begins: after the 13-pixel
    // box and half the width of "0" in its font, as the BUTTON control puts it.
    int boxTextOffset = 16;
    int activeSheet = -1;  // of a page control or notebook: the index of its shown sheet
};

struct FormLayout {
    std::string name, className, caption;
    int clientWidth = 0, clientHeight = 0;
    bool hasMenu = false;
    FontSpec font;
    // Components in creation order; a parent before its children.
    std::vector<Component> components;
    // The top-level items of the main menu (drawn as the menu bar) and all
    // its items in order, with their depth.
    std::vector<std::string> menuBar;
    std::vector<std::pair<int, std::string>> menuItems;

    // The top-level components (parent -1).
    std::vector<int> roots;
    // The component's place in the form's client area.
    Rect ClientBounds(int index) const;
};

// The layout of a form read from its text form; `codePage` is that of its
// texts. `measure` gives the text heights the class library's layout uses
// (a group box's caption) and an AutoSize label's width; null takes the
// stored sizes as they are.
FormLayout LayOutForm(const FormObject& root, engine::CodePage codePage, TextMeasure* measure);

// The area a sheet fills in its page control (below the tabs, inside the
// frame) or a page in its notebook (all of it), in the pager's coordinates.
Rect SheetArea(ControlKind pagerKind, const Rect& pager);
bool IsPager(ControlKind kind);

// A caption as a program of the form's code page draws it: the text form's
// value decoded, a wide character the code page holds becoming its byte, one
// it does not hold '?' (as the conversion to the code page gives it).
std::string CaptionInCodePage(const FormProperty& p, engine::CodePage codePage);

// The width of a bitmap stored in a Glyph.Data value (as the text form
// tree keeps its first line), divided into `numGlyphs` pictures (0: as
// the class library counts them, one per square); 0 where unreadable.
int GlyphWidthOf(std::string_view glyphData, int numGlyphs);

// Makes `sheet` the shown sheet of its page control, as a click on its tab
// does.
void ShowSheet(FormLayout& layout, int sheet);

// Shows every control the form hides (Visible = False), as the program may
// at run time; true when there was one.
bool ShowHiddenControls(FormLayout& layout);

// A caption as drawn: '&' marks the next character as the accelerator and
// goes, "&&" is one '&'.
std::string WithoutAccelerators(std::string_view caption);

// A component's caption as drawn: without its accelerator marks where they
// are marks.
std::string ShownCaption(const Component& c);

// The lines of a caption as drawn: CR LF, LF or CR end one.
std::vector<std::string_view> CaptionLines(std::string_view text);
// The width of its widest line.
int WidestLine(TextMeasure& measure, const FontSpec& font, std::string_view text);

// The inner client area alignment fills in a container (a group box less its caption
// and frame, a panel less its bevels), in its own coordinates.
Rect ClientAreaOf(const Component& c, TextMeasure* measure);

}  // namespace vsk::preview
