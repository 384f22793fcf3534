/*
 * Describes, for each text of a form, the control that shows it. The form file is turned into its
 * text form and read into a tree, from which come both the header lines of the named objects and
 * the laid-out components. Each named component then yields entries for its caption, its items and
 * its hint, joined to the line by upper-cased name. The map's keys are upper-cased too, so lookups
 * must use capitals.
 */
#include "preview/control_room.h"

#include "formfile/form_file_to_text.h"
#include "language/ascii_case.h"
#include "preview/control_kinds.h"
#include "preview/form_layout.h"
#include "preview/form_text_tree.h"
#include "preview/width_diagnosis.h"

namespace vsk::preview {
namespace {

// XLIFF 1.2's resource types for Windows controls: the control's own text,
// and an item of its list.
const char* ResourceType(ControlKind kind, bool item) {
    // An empty result means that no type fits. A memo answers "edit" for its items as well, since
    // they are the lines of its one text, while a radio group is a "groupbox" whose items are each
    // a "radio".
    switch (kind) {
        case ControlKind::Label: return item ? "" : "label";
        case ControlKind::Button: return item ? "" : "button";
        case ControlKind::CheckBox: return item ? "" : "checkbox";
        case ControlKind::RadioButton: return item ? "" : "radio";
        case ControlKind::Edit: return item ? "" : "edit";
        case ControlKind::Memo: return "edit";
        case ControlKind::GroupBox: return item ? "" : "groupbox";
        case ControlKind::RadioGroup: return item ? "radio" : "groupbox";
        case ControlKind::Panel: return item ? "" : "panel";
        case ControlKind::ListBox: return item ? "listitem" : "listbox";
        case ControlKind::ComboBox: return item ? "comboboxitem" : "combobox";
        case ControlKind::PageControl: return item ? "" : "tabcontrol";
        case ControlKind::StatusBar: return item ? "" : "statusbar";
        case ControlKind::MenuItem: return item ? "" : "menuitem";
        default: return "";
    }
}

// Adding 48, half of 96, rounds to the nearest point: -11 gives (792 + 48) / 96 = 8 pt.
std::string FontText(const FontSpec& font) {
    // A negative height is the em in pixels at 96 dpi.
    const int points = font.height < 0 ? (-font.height * 72 + 48) / 96 : font.height * 72 / 96;
    return font.name + " " + std::to_string(points) + " pt" + (font.bold ? " bold" : "");
}

// Upper-cased object name -> the line of its header in the text form.
void ObjectLines(const FormObject& object, std::map<std::string, int>& lines) {
    // An object without a name gets no entry, but its children are still visited. Of two objects
    // with the same name the first one met keeps its line, a parent coming before its children.
    if (!object.name.empty()) lines.try_emplace(engine::UpperAsciiCopy(object.name), object.line);
    for (const FormObject& child : object.children) ObjectLines(child, lines);
}

}  // namespace

std::map<std::string, ControlRoom> ControlRoomsOf(std::string_view formFile, engine::CodePage codePage,
                                                  TextMeasure* measure) {
    std::map<std::string, ControlRoom> rooms;
    const FormObject tree = ReadFormTextTree(formfile::FormFileToText(formFile));
    std::map<std::string, int> lines;
    ObjectLines(tree, lines);
    const FormLayout layout = LayOutForm(tree, codePage, measure);
    rooms[engine::UpperAsciiCopy(layout.name + ".Caption")] = {"the window's title bar", "dialog", -1, tree.line};
    for (const Component& c : layout.components) {
        // The keys are built from the name, so a component without one cannot be addressed.
        if (c.name.empty()) continue;
        const std::string kind = ControlKindName(c.kind);
        // `item` is -1 for the control's own text, otherwise the item's index from 0. The same
        // number picks the resource type, the room and the wording of the note.
        auto place = [&](int item, const std::string& key) {
            ControlRoom r;
            r.line = lines[engine::UpperAsciiCopy(c.name)];
            r.resourceType = ResourceType(c.kind, item >= 0);
            r.room = TextRoom(c, item);
            r.note = (item >= 0 ? "an item of a " : "") + kind + (c.className.empty() ? "" : " (" + c.className + ")");
            if (c.bounds.width > 0 && c.kind != ControlKind::MenuItem) r.note += ", " + std::to_string(c.bounds.width) + " px";
            // A negative room means that the width is not kept, and the note then says nothing
            // about fitting.
            if (r.room >= 0)
                r.note += "; the text fits in " + std::to_string(r.room) + " px at " + FontText(c.font) +
                          (c.wordWrap ? ", on as many lines as its height holds" : "");
            rooms[engine::UpperAsciiCopy(key)] = r;
        };
        if (c.hasCaption || c.kind == ControlKind::MenuItem) place(-1, c.name + ".Caption");
        // Keys count items from 1: index 0 of ListBox1 is stored under "LISTBOX1.ITEM1".
        for (std::size_t k = 0; k < c.items.size(); ++k) place(static_cast<int>(k), c.name + ".Item" + std::to_string(k + 1));
        // Entered for every named component, whether or not the form sets a hint.
        rooms[engine::UpperAsciiCopy(c.name + ".Hint")] = {"the hint (tooltip|status bar text) of a " + kind, "x-hint", -1,
                                                           lines[engine::UpperAsciiCopy(c.name)]};
    }
    return rooms;
}

}  // namespace vsk::preview
