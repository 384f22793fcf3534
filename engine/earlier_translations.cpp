#include "engine/earlier_translations.h"

#include <cstdint>

#include "language/ascii_case.h"
#include "platform/errors.h"

namespace vsk::engine {

EarlierTranslations::EarlierTranslations(platform::FileSystem& files, std::string start)
    : files_(files), start_(std::move(start)) {}

void EarlierTranslations::Read() {
    if (loaded_) return;
    loaded_ = true;
    // Files nobody named, in a folder others may write: together no more than
    // one language file may hold, so that planted ones cannot fill the memory
    // (the ten real ones have a few hundred kilobytes each).
    std::uint64_t held = 0;
    for (const platform::FolderEntry& e : files_.ListFolder(start_, platform::Links::Refuse)) {
        if (e.directory || e.link || e.system || !StartsWithUpperAscii(e.name, "VSKLANG.")) continue;
        try {
            // Each in the code page its name or its record tells, as a run
            // with it would read it.
            LanguageFile language =
                LanguageFile::LoadForFolder(files_, start_ + e.name, start_, LanguageFile::ReadOptions{});
            held += language.TextSize();
            if (held > kLargestLanguageFile) break;
            languages_.push_back(std::move(language));
        } catch (const Exception&) {
            // One that cannot be read tells nothing about the forms.
        }
    }
}

bool EarlierTranslations::IsTranslationOf(std::string_view section, std::string_view key, std::string_view source,
                                          std::string_view formText) {
    Read();
    for (const LanguageFile& language : languages_) {
        const LanguageFile::Entry* entry = language.FindEntry(section, key);
        if (!entry || !entry->hasValue || entry->value != formText) continue;
        // One that records no source gives that text for the key all the
        // same: the forms shipped with such a file were translated by it.
        const std::optional<std::string_view> recorded = language.RecordedSource(*entry);
        if (!recorded || *recorded == source) return true;
    }
    return false;
}

}  // namespace vsk::engine
