#pragma once
// Building blocks of the two windows: fonts of the layout tables, child
// controls, the exception net of a window procedure, and the message loop.
#include <windows.h>

#include <string>

#include "ui/core/layout.h"

namespace vsk::ui::win32 {

// A font of the layout tables at the font resolution `dpi`; kept for the
// life of the process.
HFONT FontOf(const FontSpec& font, int dpi);

// A child control of `parent` with `font`.
HWND CreateControl(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style, DWORD exStyle,
                   Rect bounds, int id, HFONT font);

// The size of `text` in `font`: a label sized to its text.
Size TextSize(HFONT font, const std::wstring& text);

// The screen's font resolution (pixels per logical inch).
int ScreenDpi();

// Outer size of a window whose client area is `client`.
Size OuterSize(Size client, DWORD style, DWORD exStyle);

// Top left for a window of `outer` size in the middle of the screen.
Point CentredOnTheScreen(Size outer);

// The last net of a window procedure: an exception that leaves a handler is
// shown by the default exception report, and the message loop goes on.
void ReportException();

// Handles every message waiting for the thread's windows, then returns.
// Tab, Enter, Esc and the arrow keys take the dialog keyboard interface.
void ProcessPendingMessages();

// The message loop: until the main window has gone. Returns the exit code.
int RunMessageLoop();

}  // namespace vsk::ui::win32
