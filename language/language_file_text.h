#pragma once
// The decoding of a language file, beneath its reading (language_file.h calls
// it; this knows nothing of sections and keys), and the encoding of the files
// the utility writes. A language file's bytes as the forms need them: in the
// ANSI code page of the file's language. Today's editors save UTF-8 (Windows
// Notepad by default) or UTF-16 ("Unicode"); such a file is decoded and its
// characters put into the code page, so that "Größe" reaches the form as the
// five characters it is, not as the seven bytes of its UTF-8.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/code_page.h"

namespace vsk::engine {

enum class TextEncoding {
    CodePageBytes,  // neither of the others: taken as bytes of the code page, as they stand
    Utf8,           // no byte-order mark, but valid UTF-8 with at least one multi-byte sequence
    Utf8WithBom,
    Utf16Le,        // with its byte-order mark
    Utf16Be,
};

// An encoding a person names where the guess is not wanted: UTF-8 (a
// byte-order mark allowed), UTF-16 of either byte order (its mark allowed),
// or the bytes of a code page.
struct NamedEncoding {
    TextEncoding encoding = TextEncoding::Utf8;  // Utf8, Utf16Le, Utf16Be or CodePageBytes
    CodePage codePage = CodePage::Windows1252;   // for CodePageBytes: whose bytes
    bool operator==(const NamedEncoding&) const = default;
};

// "utf-8", "utf8", "utf-16le", "utf-16be", "utf-16" (little-endian), and the
// code pages as ParseCodePage takes them ("1250", "cp1250", "windows-1250");
// letter case ignored. Nothing for any other name.
std::optional<NamedEncoding> ParseEncodingName(std::string_view name);
// "UTF-8", "UTF-16 LE", "Windows-1250", ...
std::string EncodingName(const NamedEncoding& encoding);

// Something in a language file's text that no form can take: a character the
// code page cannot hold, bytes that break the file's encoding, a NUL.
struct TextProblem {
    int line = 0;                          // counted as the language file counts them
    std::string what;                      // "the character U+0170 "Ű" has no place in Windows-1252"
    char32_t character = kNoCharacter;     // the character, where the problem is one the code page lacks
};

struct LanguageText {
    std::string text;  // in the code page, the byte-order mark removed
    TextEncoding encoding = TextEncoding::CodePageBytes;
    CodePage codePage = CodePage::Windows1252;
    // Every problem, in file order; each character or broken sequence
    // stands in `text` as "?".
    std::vector<TextProblem> problems;
};

// How a file was read, for people: "UTF-8, converted to Windows-1252",
// "Windows-1252 bytes", ...; `marked` false for UTF-16 read without its
// byte-order mark (the encoding named).
std::string DescribeReading(TextEncoding encoding, CodePage codePage, bool marked = true);

// Reads `bytes` in `named` encoding, or else in their evident one, into
// `codePage`, listing every problem rather than stopping at the first. A
// file without a byte-order mark is UTF-8 when all of it is, or when nearly
// all of its bytes beyond ASCII form UTF-8 characters and only a few do not:
// those few are then damage (a problem each), not code page letters. Any
// other file is taken as bytes of the code page.
LanguageText ReadLanguageText(std::string&& bytes, CodePage codePage, const std::optional<NamedEncoding>& named);

// Bytes that read as UTF-16 saved without its byte-order mark (some editors
// and scripts write it so): nearly every second byte NUL, on one side only.
// Utf16Le or Utf16Be, or nothing for any other file; only the first 64 KB are
// looked at. A NUL in a language file has no other likely cause, so that the
// refusal can name the encoding and the option instead of a NUL on every line.
std::optional<TextEncoding> LikelyUtf16WithoutMark(std::string_view bytes);

// EEncodingError naming `fileName` and the first problem's line, with the
// lines of the others.
[[noreturn]] void ThrowTextProblems(const std::vector<TextProblem>& problems, const std::string& fileName);

// Decodes `bytes` in their evident encoding into `codePage`. A character the
// code page cannot hold, or a broken UTF-8 or UTF-16 sequence in a file that
// declares that encoding or is UTF-8 but for a few bytes, raises
// EEncodingError naming `fileName`, the line (counted as the language file
// counts them) and the character or bytes.
LanguageText DecodeLanguageText(std::string_view bytes, CodePage codePage, const std::string& fileName);
// The same, taking the bytes over where they need no change.
LanguageText TakeLanguageText(std::string&& bytes, CodePage codePage, const std::string& fileName);

// UTF-8 text as a file in `encoding`: with a byte-order mark for UTF-8 and
// UTF-16, so that every reader takes it as what it is. For a code page, a
// character it cannot hold raises EEncodingError naming `what` and the line,
// except on comment lines (";" first), where it becomes "?".
std::string EncodeLanguageText(std::string_view utf8, const NamedEncoding& encoding, const std::string& what);

// The code page's bytes as UTF-8; nothing when a byte is one the code page
// leaves undefined (code_page_utf8.h keeps such bytes as control characters).
std::optional<std::string> CodePageToUtf8Exactly(std::string_view bytes, CodePage codePage);
// The text with every byte sequence that is no UTF-8 character replaced by "?".
std::string ValidUtf8(std::string_view text);

}  // namespace vsk::engine
