#pragma once
// The Windows API takes UTF-16; the engine's paths and the core's texts are
// UTF-8. Bytes that are not UTF-8 are taken in the ANSI code page, as the
// file layer does.
#include <string>

namespace vsk::ui::win32 {

std::wstring Wide(const std::string& text);
std::string Utf8(const std::wstring& text);

}  // namespace vsk::ui::win32
