#pragma once
// Texts of the forms and of a language file, which are bytes of a Windows
// ANSI code page, as UTF-8 for people and tools that read Unicode.
#include <string>
#include <string_view>

#include "engine/code_page.h"

namespace vsk::engine {

// Each byte as the character it stands for in `codePage`; a byte the code
// page leaves undefined becomes the control character of its value
// (U+0081 for 0x81), as Windows converts it, so nothing is lost.
std::string CodePageToUtf8(std::string_view bytes, CodePage codePage);

// The character `c` in UTF-8.
std::string Utf8Of(char32_t c);

}  // namespace vsk::engine
