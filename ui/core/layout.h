#pragma once
// The two windows' layout as data: sizes, positions, texts and fonts of the
// windows and their controls, as the windows were designed at 96 pixels per
// inch. Each face creates its controls from these tables.
#include <span>
#include <string>
#include <string_view>

namespace vsk::ui {

// The two fonts of the original layout.
inline constexpr const char* kSansSerifFont = "MS Sans Serif";
inline constexpr const char* kArialFont = "Arial";

enum FontStyle { kRegular = 0, kBold = 1, kItalic = 2 };

// `pixelHeight` is the character height in pixels.
struct FontSpec {
    const char* family;
    int pixelHeight;
    int style;
};

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width, height;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int left, top, width, height;
    bool operator==(const Rect&) const = default;
};

enum class ControlKind { Label, RadioGroup, Memo, Button, Edit };

struct ControlLayout {
    const char* name;
    ControlKind kind;
    // Top left in the client area, and the size. A label is sized to its
    // text: its designed size was that of its text in the original font.
    Rect bounds;
    // The label's, button's or group's caption; null for the memos and edits.
    const char* text;
    FontSpec font;
    // Place in the tab order; -1 for a control that takes no focus.
    int tabOrder;
};

struct FormLayout {
    const char* name;     // the object name
    const char* caption;  // the title bar
    // The main window's size is its outer one (frame included), the
    // progress window's its client area.
    Size size;
    bool outerSize;
    // The main window grows with the system's font resolution; the progress
    // window keeps its pixels.
    bool scales;
    FontSpec font;
    std::span<const ControlLayout> controls;  // in creation order
};

const FormLayout& MainFormLayout();
const FormLayout& TranslationFormLayout();

// The control called `name`; throws std::out_of_range for an unknown name.
const ControlLayout& ControlOf(const FormLayout& form, std::string_view name);

// The radio group's caption and its number of columns.
inline constexpr const char* kRadioGroupCaption = "Select your language";
inline constexpr int kRadioGroupColumns = 4;

// The font resolution the windows were designed at.
inline constexpr int kDesignDpi = 96;

// A designed length at the font resolution `dpi`, rounded to the nearest pixel.
int Scale(int pixels, int dpi);
Rect Scale(Rect designed, int dpi);

// The radio group's items share the room below its caption evenly: equal
// columns across, rows filled top to bottom, spare pixels split above and
// below. `captionHeight` is the height of a line of the group's font.
Rect RadioItemBounds(int index, int items, int columns, Size group, int captionHeight);

// Column and row (from 0) of an item in columns filled top to bottom.
Point RadioItemCell(int index, int items, int columns);

// Top left of a window of `window` size centred on a screen of `screen` size:
// never beyond the screen's top or left edge.
Point CentredOnScreen(Size screen, Size window);

// The utility's own folder: the folder part of the executable's full path,
// up to and including its last separator ("\", "/" or ":").
std::string UtilityFolderOf(const std::string& executablePath);

}  // namespace vsk::ui
