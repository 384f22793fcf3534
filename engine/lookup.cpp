#include "engine/lookup.h"

#include "language/language_file.h"

namespace vsk::engine {

namespace {

// EscapeApostrophes into `out`, whose storage is reused.
void AssignEscaped(std::string& out, std::string_view value) {
    out.clear();
    std::size_t from = 0;
    for (std::size_t quote; (quote = value.find('\'', from)) != std::string_view::npos; from = quote + 1) {
        out.append(value.substr(from, quote + 1 - from));
        out.append("#39'");
    }
    out.append(value.substr(from));
}

}  // namespace

std::string EscapeApostrophes(std::string_view value) {
    std::string out;
    AssignEscaped(out, value);
    return out;
}

std::string_view LanguageFileLookup::LookupTranslation(const std::string& formName, const std::string& key,
                                                       std::string_view) {
    const std::string_view* value = file_.Find(formName, key);
    if (value == nullptr || *value == kNoTranslation) return kNoTranslation;
    // Most texts hold no apostrophe and are answered where the file keeps them.
    if (value->find('\'') == std::string::npos) return *value;
    AssignEscaped(escaped_, *value);
    return escaped_;
}

}  // namespace vsk::engine
