#include "engine/lookup.h"

#include "engine/language_file.h"

namespace vsk::engine {

std::string EscapeApostrophes(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        out += c;
        if (c == '\'') out += "#39'";
    }
    return out;
}

std::string LanguageFileLookup::LookupTranslation(const std::string& formName, const std::string& key,
                                                  std::string_view) {
    const std::string* value = file_.Find(formName, key);
    if (value == nullptr || *value == kNoTranslation) return std::string(kNoTranslation);
    return EscapeApostrophes(*value);
}

}  // namespace vsk::engine
