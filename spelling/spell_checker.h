#pragma once
// A language's dictionary, as a spelling library gives it: nuspell over
// Debian's Hunspell dictionaries for nine of the ten languages, libvoikko
// for Finnish. Words are UTF-8.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "language/language_names.h"

namespace vsk::spelling {

class SpellChecker {
public:
    virtual ~SpellChecker() = default;
    virtual bool Knows(std::string_view word) const = 0;
    // The dictionary's suggestions, best first.
    virtual std::vector<std::string> Suggest(std::string_view word) const = 0;
};

// The dictionary of `language`; null, with `whyNot` saying what is missing
// (the package to install), where this system has none.
std::unique_ptr<SpellChecker> OpenSpellChecker(const engine::LanguageName& language, std::string& whyNot);

}  // namespace vsk::spelling
