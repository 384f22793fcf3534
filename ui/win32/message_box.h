#pragma once
// The standard modal message box: MessageBoxW with one "OK" (the default and
// the cancel button at once), every window of the thread disabled while it is
// up, and centred on the screen (Windows puts a box over its owner, Wine
// wherever; a hook places it for sure).
#include "ui/core/message.h"

namespace vsk::ui::win32 {

void ShowMessage(const Message& message);

}  // namespace vsk::ui::win32
