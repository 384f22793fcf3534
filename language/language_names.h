#pragma once
// The ten languages the product is translated into, as other tools name
// them: a language file's name ends in its own abbreviation (VSKLANG.GER),
// exchange formats want a language tag (de-DE) and spelling dictionaries a
// locale name (de_DE).
#include <optional>
#include <string_view>

namespace vsk::engine {

struct LanguageName {
    std::string_view extension;  // "GER": the language file's name VSKLANG.GER
    std::string_view english;    // "German"
    std::string_view tag;        // BCP 47, as PO's Language and XLIFF's target-language: "de-DE"
    std::string_view locale;     // the dictionary's name: "de_DE"
};

// The language whose file `path` names (its extension, letter case
// ignored; only the last part of the path counts); nothing for another name.
std::optional<LanguageName> LanguageOfFile(std::string_view path);
// The language of a tag ("de-DE", "de_DE" or "de"), of a locale name or of
// an extension ("GER"); letter case ignored. Nothing for another.
std::optional<LanguageName> LanguageNamed(std::string_view name);

}  // namespace vsk::engine
