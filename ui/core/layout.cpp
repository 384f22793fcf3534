#include "ui/core/layout.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "ui/core/texts.h"

namespace vsk::ui {

namespace {

// The last number is the tab order, which is independent of the order of the entries: Memo1
// follows RadioGroup1 in both, but Label1 comes first and takes no focus.
constexpr ControlLayout kMainFormControls[] = {
    {"Label1", ControlKind::Label, {12, 12, 206, 24}, kApplicationTitle, {kSansSerifFont, 19, kBold | kItalic}, -1},
    {"RadioGroup1", ControlKind::RadioGroup, {16, 168, 393, 89}, kRadioGroupCaption, {kSansSerifFont, 11, kBold}, 0},
    {"Memo1", ControlKind::Memo, {17, 48, 384, 97}, nullptr, {kSansSerifFont, 13, kRegular}, 1},
    {"Button1", ControlKind::Button, {96, 352, 113, 25}, "Start translation", {kSansSerifFont, 11, kRegular}, 2},
    {"Button2", ControlKind::Button, {216, 352, 113, 25}, "Exit", {kSansSerifFont, 11, kRegular}, 3},
    {"Memo2", ControlKind::Memo, {17, 280, 384, 57}, nullptr, {kArialFont, 12, kRegular}, 4},
};

constexpr ControlLayout kTranslationFormControls[] = {
    {"Label1", ControlKind::Label, {16, 16, 174, 16}, "Translating Vesko ... ", {kSansSerifFont, 13, kBold}, -1},
    {"Edit1", ControlKind::Edit, {100, 61, 341, 21}, nullptr, {kSansSerifFont, 11, kRegular}, 0},
    {"Label2", ControlKind::Label, {16, 104, 65, 16}, "Current file:", {kSansSerifFont, 13, kRegular}, -1},
    {"Edit2", ControlKind::Edit, {100, 101, 341, 21}, nullptr, {kSansSerifFont, 11, kRegular}, 1},
    {"Label3", ControlKind::Label, {163, 144, 136, 24}, "Please wait ....", {kSansSerifFont, 19, kBold}, -1},
    {"Label4", ControlKind::Label, {18, 64, 40, 16}, "INI-file:", {kSansSerifFont, 13, kRegular}, -1},
};

// The main window has no caption of its own and shows its object name.
constexpr FormLayout kMainForm = {
    "MainForm", "MainForm", {434, 416}, true, true, {kSansSerifFont, 11, kRegular}, kMainFormControls,
};

constexpr FormLayout kTranslationForm = {
    "TranslationForm", kInformationCaption, {461, 187}, false, false, {kSansSerifFont, 11, kRegular},
    kTranslationFormControls,
};

}  // namespace

const FormLayout& MainFormLayout() { return kMainForm; }

const FormLayout& TranslationFormLayout() { return kTranslationForm; }

const ControlLayout& ControlOf(const FormLayout& form, std::string_view name) {
    for (const ControlLayout& control : form.controls)
        if (name == control.name) return control;
    throw std::out_of_range("no control " + std::string(name) + " in " + form.name);
}

int Scale(int pixels, int dpi) {
    // Doubling both sides allows adding half a pixel in integers: 19 at 144 dpi is (5472 + 96) /
    // 192 = 29. The product is formed in long long so that it cannot overflow int.
    return static_cast<int>((static_cast<long long>(pixels) * dpi * 2 + kDesignDpi) / (2 * kDesignDpi));
}

Rect Scale(Rect designed, int dpi) {
    return {Scale(designed.left, dpi), Scale(designed.top, dpi), Scale(designed.width, dpi),
            Scale(designed.height, dpi)};
}

Point RadioItemCell(int index, int items, int columns) {
    columns = std::max(1, columns);
    // Rounds up, so 10 items in 4 columns need 3 rows; at least one row keeps the divisions below
    // from dividing by zero.
    const int rows = std::max(1, (items + columns - 1) / columns);
    return {index / rows, index % rows};
}

Rect RadioItemBounds(int index, int items, int columns, Size group, int captionHeight) {
    columns = std::max(1, columns);
    const int rows = std::max(1, (items + columns - 1) / columns);
    // With a group of 393 by 89 and a caption of 13, the room is 71, a row 23 and the first top 13
    // + 1 + 1 = 15. Item 7 is in column 2, row 1, at left 198, top 38.
    const int room = std::max(0, group.height - captionHeight - 5);
    const int rowHeight = room / rows;
    const int top = captionHeight + 1 + (room % rows) / 2;
    const int columnWidth = std::max(0, (group.width - 10) / columns);
    const Point cell = RadioItemCell(index, items, columns);
    return {8 + cell.x * columnWidth, top + cell.y * rowHeight, columnWidth, rowHeight};
}

Point CentredOnScreen(Size screen, Size window) {
    return {std::max(0, (screen.width - window.width) / 2), std::max(0, (screen.height - window.height) / 2)};
}

std::string UtilityFolderOf(const std::string& executablePath) {
    const std::size_t last = executablePath.find_last_of("\\/:");
    // A bare file name gives an empty folder.
    return last == std::string::npos ? std::string() : executablePath.substr(0, last + 1);
}

}  // namespace vsk::ui
