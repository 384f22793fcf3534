#pragma once
// Opens an address in the user's web browser: xdg-open on Linux, the
// shell's default on Windows. Does not wait for the browser.
#include <string>

namespace vsk::editor {

// False when no browser could be started (the address is then to be opened
// by hand).
bool OpenInBrowser(const std::string& url);

}  // namespace vsk::editor
