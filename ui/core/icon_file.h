#pragma once
// The application icon as a Windows icon file (.ico), made from the XPM
// picture the Qt windows show, so that both faces carry the same picture.
#include <string>

namespace vsk::ui {

// An icon file with one image in the 16 standard colours (4 bits a pixel,
// "None" transparent through the mask) from an XPM picture with one
// character a pixel. Throws std::invalid_argument for a picture that is not
// such an XPM or uses another colour.
std::string IconFileFromXpm(const char* const* xpm);

}  // namespace vsk::ui
