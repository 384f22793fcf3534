#pragma once
// Every character of a language file that its code page cannot hold, for a
// check that lists them all where a run stops at the first.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/code_page.h"
#include "engine/language_file_text.h"

namespace vsk::engine {

struct UnencodableCharacter {
    int line = 0;  // counted as the language file counts them
    char32_t character = 0;
};

struct MarkedText {
    LanguageText text;  // in the code page, "?" in place of each character it cannot hold
    std::vector<UnencodableCharacter> unencodable;
};

// `bytes` decoded as a language file is (UTF-16 or UTF-8 with a byte-order
// mark, UTF-8 when the whole file is valid UTF-8 beyond ASCII, else code
// page bytes as they stand), with every character `codePage` cannot hold
// noted and replaced. Nothing when the bytes are no text of their encoding
// (a broken sequence): there is then nothing to list.
std::optional<MarkedText> DecodeMarkingUnencodable(std::string_view bytes, CodePage codePage);

// "U+0170 "Ű"": how a finding names a character.
std::string NameOfCharacter(char32_t c);

}  // namespace vsk::engine
