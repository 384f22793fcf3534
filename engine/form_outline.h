#pragma once
// Which component holds which, read from a form's text form: for every named
// component the name under which the translation looks up the captions of its
// parent (the nearest enclosing named object), so that the captions that
// share a window, a panel or a menu can be told.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vsk::engine {

struct FormOutline {
    // Upper-cased component name -> its parent's name as the form spells it;
    // the root's parent is empty. The first component of a name counts.
    std::unordered_map<std::string, std::string> parentOf;
    // Upper-cased component name -> its class as the form spells it.
    std::unordered_map<std::string, std::string> classOf;
    // Components linked to an action ("Action = OpenAction"), in form order:
    // such a menu item or button shows the action's caption, not its own.
    std::vector<std::pair<std::string, std::string>> actionLinks;  // component, action as spelt

    // The parent of the component named `name` (any letter case), or null
    // when the form has no such component.
    const std::string* ParentOf(std::string_view name) const;
    // The class of the component named `name`, or null.
    const std::string* ClassOf(std::string_view name) const;
};

// True when the caption `key` ("N1.Caption") is a menu item's, whose "-"
// draws a separator line and has no text a language file could give; also
// when the form has no component of that name (nothing tells otherwise). A
// speed button or label captioned "-" shows the dash, which a language file
// can replace.
bool IsMenuItemCaption(const FormOutline& outline, std::string_view key);

// Reads the object headers ("object", "inherited", "inline") and their "end"
// lines by their indentation, as the converter writes them; lines it cannot
// place are passed over.
FormOutline ReadFormOutline(std::string_view formText);

}  // namespace vsk::engine
