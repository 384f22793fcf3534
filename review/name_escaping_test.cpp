#include "review/name_escaping.h"

#include <gtest/gtest.h>

namespace vsk::engine {
namespace {

TEST(EscapeName, KeepsPrintableNamesByteForByteAndEscapesWhatCouldForgeOrHideOutput) {
    struct Case {
        std::string_view name, printed;
    } cases[] = {
        // Printable text, in ASCII or in UTF-8, as it is (backslashes of
        // Windows paths too).
        {"", ""},
        {"/opt/vesko/Dialogs/ABOUT.DFM", "/opt/vesko/Dialogs/ABOUT.DFM"},
        {"C:\\Vesko\\My Forms\\A.DFM", "C:\\Vesko\\My Forms\\A.DFM"},
        {"Formulare/\xC3\x9C" "bersicht \xE2\x82\xAC.DFM", "Formulare/\xC3\x9C" "bersicht \xE2\x82\xAC.DFM"},
        {"\xF0\x9F\x98\x80.DFM", "\xF0\x9F\x98\x80.DFM"},
        {"it's \"quoted\" ~ $HOME", "it's \"quoted\" ~ $HOME"},
        // A line break that would begin a forged line of the output.
        {"A.DFM\nTranslated: 9 form files visited, 9 changed", "A.DFM\\nTranslated: 9 form files visited, 9 changed"},
        {"a\r\tb", "a\\r\\tb"},
        // Terminal escape sequences and the other control characters.
        {"\x1b[2K\x1b[1A.DFM", "\\x1b[2K\\x1b[1A.DFM"},
        {std::string_view("a\0b\x01\x07\x08\x1f\x7f", 8), "a\\x00b\\x01\\x07\\x08\\x1f\\x7f"},
        // Bytes that are no UTF-8 (a name in Windows-1252 on Linux), each one.
        {"\xC4rger.DFM", "\\xc4rger.DFM"},
        {"\x80\xFF", "\\x80\\xff"},
        {"\xC3", "\\xc3"},                  // cut short at the end
        {"\xE2\x82.DFM", "\\xe2\\x82.DFM"},  // cut short before the next character
        {"\xC0\xAF", "\\xc0\\xaf"},          // overlong "/"
        {"\xE0\x80\xAF", "\\xe0\\x80\\xaf"},  // overlong "/" in three bytes
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},  // a surrogate
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
        // Characters that end a line or reorder the text without showing.
        {"\xC2\x85", "\\xc2\\x85"},                   // NEL
        {"\xC2\x9B" "2J", "\\xc2\\x9b" "2J"},         // CSI
        {"a\xE2\x80\xA8" "b", "a\\xe2\\x80\\xa8" "b"},  // line separator
        {"MFD.\xE2\x80\xAE" "exe", "MFD.\\xe2\\x80\\xae" "exe"},  // right-to-left override
        {"\xE2\x81\xA6x\xE2\x81\xA9", "\\xe2\\x81\\xa6x\\xe2\\x81\\xa9"},
        // Next to them, characters that show stay.
        {"\xC2\xA0\xC2\xA9\xE2\x80\xA6", "\xC2\xA0\xC2\xA9\xE2\x80\xA6"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeName(c.name), c.printed) << c.printed;
}

}  // namespace
}  // namespace vsk::engine
