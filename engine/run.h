#pragma once
// The translation run: every form file of a folder tree converted to its text
// form, translated and written back in place.
#include <string>

namespace vsk::platform {
class FileSystem;
}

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
    // Folder of the temporary files "$TEMP.$$$" and "$TEMP2.$$$"; empty for
    // the current folder.
    std::string tempFolder;
    // The file services the run goes through; null for the machine's own.
    // Tests put a fault-injecting layer here.
    platform::FileSystem* files = nullptr;
};

// The names of the two temporary files.
inline constexpr const char* kTempTextFile = "$TEMP.$$$";
inline constexpr const char* kTempTranslatedFile = "$TEMP2.$$$";

// Failures other than the missing language file leave by exception
// (EFOpenError, EFCreateError, EInvalidImage, EReadError, EParserError,
// EInOutError, EConvertError).
RunResult RunTranslation(const std::string& languageFile, const std::string& startFolder,
                         const RunSettings& settings, RunObserver& observer);

}  // namespace vsk::engine
