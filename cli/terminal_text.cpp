/*
 * Finds a form text's code page from its first charset property, then converts the whole text to
 * UTF-8 with that one code page.
 */
#include "cli/terminal_text.h"

#include "language/code_page_utf8.h"

namespace vsk::cli {

engine::CodePage CodePageOfFormText(std::string_view text) {
    for (std::size_t at = text.find("Charset = "); at != std::string_view::npos; at = text.find("Charset = ", at + 1)) {
        // "Font.Charset = ..." or "Charset = ..." as a property of its own line.
        std::size_t lineStart = text.rfind('\n', at);
        lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
        const std::string_view before = text.substr(lineStart, at - lineStart);
        // Only blanks, or a prefix ending in "Font.", may precede the match; in "  Caption =
        // 'Charset = 204'" the quote does, so the search goes on.
        if (before.find_first_not_of(" \t") != std::string_view::npos && !before.ends_with("Font.")) continue;
        std::string_view value = text.substr(at + 10);
        value = value.substr(0, value.find_first_of("\r\n "));
        if (value == "RUSSIAN_CHARSET" || value == "204") return engine::CodePage::Windows1251;
        if (value == "EASTEUROPE_CHARSET" || value == "238") return engine::CodePage::Windows1250;
        // The first real property decides even when its value is another one; later ones are not
        // looked at.
        return engine::CodePage::Windows1252;
    }
    return engine::CodePage::Windows1252;
}

std::string FormTextForTerminal(std::string_view text) {
    return engine::CodePageToUtf8(text, CodePageOfFormText(text));
}

}  // namespace vsk::cli
