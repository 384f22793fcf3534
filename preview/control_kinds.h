#pragma once
// The kind of classic Windows control a component class is drawn as. A class
// the table does not know is drawn as a labelled box with its class name;
// a third-party class that looks like a standard control is one line of the
// table.
#include <string_view>

namespace vsk::preview {

enum class ControlKind {
    Form,
    Label,
    Button,       // TButton, TBitBtn, TSpeedButton
    CheckBox,
    RadioButton,
    Edit,
    Memo,
    GroupBox,
    RadioGroup,
    Panel,
    Bevel,
    Shape,        // TShape: a figure drawn beneath the windowed controls, like a bevel
    ListBox,
    ComboBox,
    PageControl,  // TPageControl, TTabbedNotebook: tabs over the shown sheet
    Notebook,     // TNotebook: one page shown at a time, no tabs, no frame
    TabSheet,     // a sheet of a page control or a page of a notebook
    StatusBar,
    MainMenu,
    MenuItem,
    NonVisual,  // dialogs, image lists, timers, actions...: not drawn
    Other,      // drawn as a box with its class name
};

// The kind a class is drawn as (ASCII letter case ignored). A class not in
// the table is `Other`.
ControlKind KindOfClass(std::string_view className);

// "button", "label", ...: the name the pages use for a kind.
const char* ControlKindName(ControlKind kind);

}  // namespace vsk::preview
