#include "engine/lookup.h"

#include "engine/language_file.h"

namespace vsk::engine {

std::string EscapeApostrophes(std::string_view value) {
    std::size_t quote = value.find('\'');
    // Most texts hold no apostrophe: one copy, without looking at each byte twice.
    if (quote == std::string_view::npos) return std::string(value);
    std::string out;
    out.reserve(value.size() + 8);
    std::size_t from = 0;
    do {
        out.append(value.substr(from, quote + 1 - from));
        out.append("#39'");
        from = quote + 1;
        quote = value.find('\'', from);
    } while (quote != std::string_view::npos);
    out.append(value.substr(from));
    return out;
}

std::string_view LanguageFileLookup::LookupTranslation(const std::string& formName, const std::string& key,
                                                       std::string_view) {
    const std::string* value = file_.Find(formName, key);
    if (value == nullptr || *value == kNoTranslation) return kNoTranslation;
    // Most texts hold no apostrophe and are answered where the file keeps them.
    if (value->find('\'') == std::string::npos) return *value;
    escaped_ = EscapeApostrophes(*value);
    return escaped_;
}

}  // namespace vsk::engine
