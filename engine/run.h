#pragma once
// The translation run: every form file of a folder tree converted to its text
// form, translated and written back in place.
#include <string>

namespace vsk::engine {

// What the run shows its caller and when it lets the caller's events through.
// The progress window and the command line implement it.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // The language file, once it has been found.
    virtual void ShowLanguageFile(const std::string& path) = 0;
    // A form file about to be translated; ProcessPendingEvents follows at once,
    // before any file of that form is opened.
    virtual void ShowFormFile(const std::string& path) = 0;
    virtual void ProcessPendingEvents() = 0;
    // The language file is missing: "Language file not found!".
    virtual void LanguageFileNotFound() = 0;
};

enum class RunResult { Completed, LanguageFileNotFound };

struct RunSettings {
    // Folder of the temporary files "$TEMP.$$$" and "$TEMP2.$$$".
    std::string tempFolder;
};

// Failures other than the missing language file leave by exception
// (EFOpenError, EFCreateError, EInvalidImage, EReadError, EParserError,
// EInOutError, EConvertError).
RunResult RunTranslation(const std::string& languageFile, const std::string& startFolder,
                         const RunSettings& settings, RunObserver& observer);

}  // namespace vsk::engine
