#pragma once
// Texts of the forms (bytes of a Windows code page) as HTML text: converted
// to UTF-8 and escaped, so that a form's "<img src=x onerror=...>" shows as
// those characters and never becomes markup.
#include <string>
#include <string_view>

#include "language/code_page.h"

namespace vsk::preview {

// `text` in `codePage` as escaped UTF-8 (& < > " ' escaped; bytes the code
// page leaves undefined become U+FFFD).
std::string HtmlText(std::string_view text, engine::CodePage codePage);

// UTF-8 text (a path, a message) escaped as it is; bytes that are no UTF-8
// are taken as Windows-1252.
std::string HtmlEscape(std::string_view utf8);

}  // namespace vsk::preview
