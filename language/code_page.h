#pragma once
// The Windows ANSI code pages the forms' texts are written in. The forms
// hold one byte per character; a language file saved by a today's editor
// holds Unicode, which must come down to those bytes before it meets a form.
#include <optional>
#include <string>
#include <string_view>

namespace vsk::engine {

enum class CodePage { Windows1250 = 1250, Windows1251 = 1251, Windows1252 = 1252 };

// A character no code page here defines.
inline constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// "Windows-1252", ...
std::string CodePageName(CodePage codePage);

// "1252", "cp1252", "windows-1252" (letter case ignored); nullopt for any
// other text.
std::optional<CodePage> ParseCodePage(std::string_view text);

// The character a byte stands for; kNoCharacter for the positions the code
// page leaves undefined.
char32_t ToUnicode(CodePage codePage, unsigned char byte);

// The byte of a character, or nullopt when the code page cannot hold it.
std::optional<unsigned char> FromUnicode(CodePage codePage, char32_t character);

// The code page of the language a language file is for, from its name:
// "VSKLANG.HUN" Windows-1250, "VSKLANG.RUS" Windows-1251, every other name
// (the other eight languages included) Windows-1252. Only the last part of
// `path` counts; letter case is ignored.
CodePage CodePageForLanguageFile(std::string_view path);
// The code page a language file's name tells: that of one of the ten
// languages' files (VSKLANG.DK, .FIN, .FR, .GER, .HUN, .ITA, .NED, .POR,
// .RUS, .SPA); nothing for any other name (VSKLANG.OLD, VSKLANG.POL, ...).
std::optional<CodePage> CodePageNamedBy(std::string_view path);

}  // namespace vsk::engine
