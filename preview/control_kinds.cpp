/*
 * Sorts component class names into the kinds of control the preview draws, and gives each kind its
 * fixed word. Both ways are plain lookups without state: a class name is upper-cased and sought in
 * a constant table, a kind goes through a switch. What the table lacks ends as `Other`, so neither
 * lookup can fail.
 */
#include "preview/control_kinds.h"

#include <string>

#include "language/ascii_case.h"

namespace vsk::preview {
namespace {

// One row of the table. `upperClass` has to be written in capitals, as the lookup folds the name
// it is given but not the row: a row with a small letter would never match. The views point at
// string literals, so they stay valid for the whole run.
struct ClassKind {
    std::string_view upperClass;
    ControlKind kind;
};

// Upper-cased class names. A new class: one line.
constexpr ClassKind kClassKinds[] = {
    {"TLABEL", ControlKind::Label},
    {"TSTATICTEXT", ControlKind::Label},
    {"TBUTTON", ControlKind::Button},
    {"TBITBTN", ControlKind::Button},
    {"TSPEEDBUTTON", ControlKind::Button},
    {"TCHECKBOX", ControlKind::CheckBox},
    {"TRADIOBUTTON", ControlKind::RadioButton},
    {"TEDIT", ControlKind::Edit},
    {"TMASKEDIT", ControlKind::Edit},
    {"TSPINEDIT", ControlKind::Edit},
    {"TDBEDIT", ControlKind::Edit},
    {"TMEMO", ControlKind::Memo},
    {"TRICHEDIT", ControlKind::Memo},
    {"TDBMEMO", ControlKind::Memo},
    {"TGROUPBOX", ControlKind::GroupBox},
    {"TRADIOGROUP", ControlKind::RadioGroup},
    {"TDBRADIOGROUP", ControlKind::RadioGroup},
    {"TPANEL", ControlKind::Panel},
    {"TBEVEL", ControlKind::Bevel},
    {"TSHAPE", ControlKind::Shape},
    {"TLISTBOX", ControlKind::ListBox},
    {"TCHECKLISTBOX", ControlKind::ListBox},
    {"TDBLISTBOX", ControlKind::ListBox},
    {"TCOMBOBOX", ControlKind::ComboBox},
    {"TDBCOMBOBOX", ControlKind::ComboBox},
    {"TPAGECONTROL", ControlKind::PageControl},
    {"TTABSHEET", ControlKind::TabSheet},
    {"TTABBEDNOTEBOOK", ControlKind::PageControl},
    {"TTABPAGE", ControlKind::TabSheet},
    {"TNOTEBOOK", ControlKind::Notebook},
    {"TPAGE", ControlKind::TabSheet},
    {"TSTATUSBAR", ControlKind::StatusBar},
    {"TMAINMENU", ControlKind::MainMenu},
    {"TMENUITEM", ControlKind::MenuItem},
    {"TPOPUPMENU", ControlKind::NonVisual},
    {"TIMAGELIST", ControlKind::NonVisual},
    {"TACTIONLIST", ControlKind::NonVisual},
    {"TACTION", ControlKind::NonVisual},
    {"TTIMER", ControlKind::NonVisual},
    {"TOPENDIALOG", ControlKind::NonVisual},
    {"TSAVEDIALOG", ControlKind::NonVisual},
    {"TFONTDIALOG", ControlKind::NonVisual},
    {"TCOLORDIALOG", ControlKind::NonVisual},
    {"TPRINTDIALOG", ControlKind::NonVisual},
    {"TPRINTERSETUPDIALOG", ControlKind::NonVisual},
    {"TFINDDIALOG", ControlKind::NonVisual},
    {"TREPLACEDIALOG", ControlKind::NonVisual},
    {"TDATASOURCE", ControlKind::NonVisual},
    {"TTABLE", ControlKind::NonVisual},
    {"TQUERY", ControlKind::NonVisual},
    {"TDATABASE", ControlKind::NonVisual},
    {"TAPPLICATIONEVENTS", ControlKind::NonVisual},
};

}  // namespace

// "tButton" becomes "TBUTTON" and gives `Button`; an empty name or one without a row gives
// `Other`.
ControlKind KindOfClass(std::string_view className) {
    const std::string upper = engine::UpperAsciiCopy(className);
    // The first matching row wins, so a second row for the same class would have no effect.
    for (const ClassKind& c : kClassKinds)
        if (c.upperClass == upper) return c.kind;
    return ControlKind::Other;
}

// The returned pointer is to a string literal: the caller neither frees it nor needs to copy it.
// `Form` has a word here although no row of the class table yields it.
const char* ControlKindName(ControlKind kind) {
    // Without a `default` label, compilers that warn about unhandled enumerators can point out a
    // new kind that has no word yet. The return after the switch serves a value outside the
    // enumerators.
    switch (kind) {
        case ControlKind::Form: return "form";
        case ControlKind::Label: return "label";
        case ControlKind::Button: return "button";
        case ControlKind::CheckBox: return "checkbox";
        case ControlKind::RadioButton: return "radiobutton";
        case ControlKind::Edit: return "edit";
        case ControlKind::Memo: return "memo";
        case ControlKind::GroupBox: return "groupbox";
        case ControlKind::RadioGroup: return "radiogroup";
        case ControlKind::Panel: return "panel";
        case ControlKind::Bevel: return "bevel";
        case ControlKind::Shape: return "shape";
        case ControlKind::ListBox: return "listbox";
        case ControlKind::ComboBox: return "combobox";
        case ControlKind::PageControl: return "pagecontrol";
        case ControlKind::Notebook: return "notebook";
        case ControlKind::TabSheet: return "tabsheet";
        case ControlKind::StatusBar: return "statusbar";
        case ControlKind::MainMenu: return "mainmenu";
        case ControlKind::MenuItem: return "menuitem";
        case ControlKind::NonVisual: return "nonvisual";
        case ControlKind::Other: return "other";
    }
    return "other";
}

}  // namespace vsk::preview
