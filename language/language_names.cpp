/*
 * Finds a language in a fixed table, from the extension of a file path or from a tag, locale name
 * or extension. Both lookups take the first row that Same accepts and return a copy, whose views
 * point at string literals and so stay valid.
 */
#include "language/language_names.h"

#include "language/ascii_case.h"

namespace vsk::engine {
namespace {

constexpr LanguageName kLanguages[] = {
    {"DK", "Danish", "da-DK", "da_DK"},      {"FIN", "Finnish", "fi-FI", "fi_FI"},
    {"FR", "French", "fr-FR", "fr_FR"},      {"GER", "German", "de-DE", "de_DE"},
    {"HUN", "Hungarian", "hu-HU", "hu_HU"},  {"ITA", "Italian", "it-IT", "it_IT"},
    {"NED", "Dutch", "nl-NL", "nl_NL"},      {"POR", "Portuguese", "pt-PT", "pt_PT"},
    {"RUS", "Russian", "ru-RU", "ru_RU"},    {"SPA", "Spanish", "es-ES", "es_ES"},
};

// Treats '_' as '-', so "de_DE" equals the tag "de-DE" and the locale needs no test of its own.
bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] == '_' ? '-' : a[i], y = b[i] == '_' ? '-' : b[i];
        if (UpperAscii(x) != UpperAscii(y)) return false;
    }
    return true;
}

}  // namespace

std::optional<LanguageName> LanguageOfFile(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    const std::size_t dot = path.rfind('.');
    // The directories are already cut off, so a dot in "a.b/FILE" does not count.
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view extension = path.substr(dot + 1);
    for (const LanguageName& l : kLanguages)
        if (Same(l.extension, extension)) return l;
    return std::nullopt;
}

std::optional<LanguageName> LanguageNamed(std::string_view name) {
    // The first two letters of the tag let "de" find "de-DE".
    for (const LanguageName& l : kLanguages)
        if (Same(l.tag, name) || Same(l.extension, name) || Same(l.tag.substr(0, 2), name)) return l;
    return std::nullopt;
}

}  // namespace vsk::engine
