#pragma once
// What a translator working in another tool should know about the control a
// text is shown in: its kind, its width, and the room it gives the text in
// its font ("button, 75 px; the text fits in 67 px at MS Sans Serif 8 pt"),
// with the resource type XLIFF names for such a control of Windows.
#include <map>
#include <string>
#include <string_view>

#include "language/code_page.h"
#include "preview/text_measure.h"

namespace vsk::preview {

struct ControlRoom {
    std::string note;          // for people
    std::string resourceType;  // XLIFF 1.2's restype: "button", "checkbox", "label", ...; empty when none fits
    int room = -1;             // pixels for one line of the text; -1 where the width is not kept
    int line = 0;              // of the control's object in the form's text form (vsktrans totext)
};

// Per key of the form's texts ("Button1.Caption", "ListBox1.Item2",
// "Button1.Hint"; upper-cased), what its control gives it. `formFile` is
// the binary form file; `measure` null takes the stored sizes as they are.
std::map<std::string, ControlRoom> ControlRoomsOf(std::string_view formFile, engine::CodePage codePage,
                                                  TextMeasure* measure);

}  // namespace vsk::preview
