#pragma once
// A form's text as a person reads it in a terminal: the form holds bytes of
// a Windows ANSI code page, a terminal today shows UTF-8. Only for what goes
// to a terminal; files and pipes get the form's bytes as they stand.
#include <string>
#include <string_view>

#include "language/code_page.h"

namespace vsk::cli {

// The code page the form's text is written in, as its first Font.Charset
// tells it (RUSSIAN_CHARSET or 204: Windows-1251; EASTEUROPE_CHARSET or 238:
// Windows-1250); Windows-1252 for any other or none.
engine::CodePage CodePageOfFormText(std::string_view text);

// The text in UTF-8, each byte the character it stands for in that code page.
std::string FormTextForTerminal(std::string_view text);

}  // namespace vsk::cli
