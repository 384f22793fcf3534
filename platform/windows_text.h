#pragma once
// Text between the program, which speaks UTF-8 everywhere, and the wide
// Win32 calls; for the Windows side of the file services alone. (Without
// <windows.h>, whose DeleteFile macro would rename FileSystem::DeleteFile in
// whatever includes this first.)
#include <string>
#include <string_view>

namespace vsk::platform {

// A name or path as the wide calls take it: UTF-8, or, where the bytes are
// no UTF-8, the ANSI code page, as a path from an older tool would be.
std::wstring WideText(const std::string& text);

// WideText of a path, in the "\\?\" form of the full path beyond MAX_PATH,
// the only form that reaches such a file.
std::wstring WidePath(const std::string& path);

// UTF-8 of a wide name.
std::string Narrow(std::wstring_view wide);

// The system's words for the error `code` (a DWORD), in UTF-8, without the
// full stop.
std::string Reason(unsigned long code);

}  // namespace vsk::platform
