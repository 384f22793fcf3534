#pragma once
// The translations of a folder's other language files (VSKLANG.*), for a run
// over forms that were translated before. Such a form holds a translation
// where the language file records the form's source: read alone, every
// entry would look made for another text and be held back, so that the
// forms could never be translated into another language, nor again after a
// value is mended. A form's text that another language file gives for the
// same key and the same recorded source (or none) is that source
// translated, not a new one: the entry stands.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "language/language_file.h"
#include "platform/file_system.h"

namespace vsk::engine {

class EarlierTranslations {
public:
    // `start` as platform::StartPath gives it; `files` holds the tree. Read
    // at the first question, unless Read() comes first.
    EarlierTranslations(platform::FileSystem& files, std::string start);

    // Reads the folder's language files now. A run calls it before its first
    // form: a file opened in an exclusive hold takes the hold's one lease,
    // which must not be taken from the form in hand.
    void Read();

    // True when a language file of the folder gives `formText` for `key` of
    // `section` and records `source` as its source, or none.
    bool IsTranslationOf(std::string_view section, std::string_view key, std::string_view source,
                         std::string_view formText);

private:
    platform::FileSystem& files_;
    const std::string start_;
    bool loaded_ = false;
    std::vector<LanguageFile> languages_;
};

}  // namespace vsk::engine
