#pragma once
// A form's text form read into its tree of objects and their properties, as
// far as the drawing and the width diagnoses need it: values are kept as the
// text form writes them, strings also decoded, string lists as their entries.
// Of binary data only its first line is kept (a glyph's size is there);
// collections are passed over.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vsk::preview {

struct FormProperty {
    std::string name;                 // as spelt: "Font.Height", "Items.Strings"
    std::string value;                // the value's text, its lines joined; "(" for a list
    std::optional<std::string> text;  // a string value decoded; nothing for any other value
    std::vector<std::string> entries; // a string list's entries, decoded
    bool isList = false;
};

struct FormObject {
    std::string name;       // empty for an unnamed object
    std::string className;  // as spelt
    int line = 0;           // of its header in the text form
    std::vector<FormProperty> properties;
    std::vector<FormObject> children;

    // The property of that name (ASCII letter case ignored), or null.
    const FormProperty* Find(std::string_view propertyName) const;
};

// Reads a whole text form. EParserError (with the line) when the text ends
// inside an object or a value, or holds no object.
FormObject ReadFormTextTree(std::string_view formText);

}  // namespace vsk::preview
