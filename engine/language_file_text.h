#pragma once
// A language file's bytes as the texts of the forms need them: in the ANSI
// code page of the file's language. Today's editors save UTF-8 (Windows
// Notepad by default) or UTF-16 ("Unicode"); such a file is decoded and its
// characters put into the code page, so that "Größe" reaches the form as the
// five characters it is, not as the seven bytes of its UTF-8.
#include <string>
#include <string_view>

#include "engine/code_page.h"

namespace vsk::engine {

enum class TextEncoding {
    CodePageBytes,  // neither of the others: taken as bytes of the code page, as they stand
    Utf8,           // no byte-order mark, but valid UTF-8 with at least one multi-byte sequence
    Utf8WithBom,
    Utf16Le,        // with its byte-order mark
    Utf16Be,
};

struct LanguageText {
    std::string text;  // in the code page, the byte-order mark removed
    TextEncoding encoding = TextEncoding::CodePageBytes;
    CodePage codePage = CodePage::Windows1252;
};

// How a file was read, for people: "UTF-8, converted to Windows-1252",
// "Windows-1250 bytes", ...
std::string DescribeReading(TextEncoding encoding, CodePage codePage);

// Decodes `bytes` in their evident encoding into `codePage`. A character the
// code page cannot hold, or a broken UTF-8 or UTF-16 sequence in a file that
// declares that encoding, raises EEncodingError naming `fileName`, the line
// (counted as the language file counts them) and the character.
LanguageText DecodeLanguageText(std::string_view bytes, CodePage codePage, const std::string& fileName);
// The same, taking the bytes over where they need no change.
LanguageText TakeLanguageText(std::string&& bytes, CodePage codePage, const std::string& fileName);

}  // namespace vsk::engine
