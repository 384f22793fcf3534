#pragma once
// The translation run: every form file of a folder tree converted to its text
// form, translated and written back in place.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "language/code_page.h"
#include "language/language_file_text.h"
#include "engine/lookup.h"

namespace vsk::platform {
class FileSystem;
class ScratchFile;
struct FileIdentity;
}

namespace vsk::engine {

class TextLookup;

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
    // A form file done; `changed` false when its new content was its old,
    // byte for byte, and the file was left as it was.
    virtual void FormFileDone(const std::string& /*path*/, bool /*changed*/) {}
    // A folder of the tree that could not be listed; the walk goes on
    // without it.
    virtual void FolderNotListed(const std::string& /*path*/) {}
    // Translations of a form file held back for review (lookup.h): the form
    // keeps its own texts there. Told once the form file is done.
    virtual void TranslationsHeldBack(const std::string& /*path*/, const std::vector<HeldBackTranslation>& /*held*/) {}
};

enum class RunResult { Completed, LanguageFileNotFound };

struct RunSettings {
    // Folder of the temporary files "$TEMP.$$$" and "$TEMP2.$$$"; empty for
    // the current folder.
    std::string tempFolder;
    // The file services the run goes through; null for the machine's own.
    // Tests put a fault-injecting layer here.
    platform::FileSystem* files = nullptr;
    // The code page the language file's texts are put into; none for the
    // one its name tells (CodePageForLanguageFile).
    std::optional<CodePage> codePage;
    // The language file's encoding where its bytes are not to tell it.
    std::optional<NamedEncoding> encoding;
    // Put translations to review into the forms too (see LanguageFileLookup).
    bool useChanged = false;
    // Set (from a signal handler, say) to end the run between two form
    // files: the form in hand is finished, the temporary files are removed,
    // and the run leaves by EAbort.
    const std::atomic<bool>* stop = nullptr;
    // The folder the caller means (the windows: the one they were started
    // in, taken then): a run that comes to hold another folder under its
    // name, one swapped in meanwhile or a link put in its place, stops with
    // EFolderChanged before it reads anything there. Null: the folder the
    // name leads to when the run begins.
    const platform::FileIdentity* startFolder = nullptr;
};

// The names of the two temporary files.
inline constexpr const char* kTempTextFile = "$TEMP.$$$";
inline constexpr const char* kTempTranslatedFile = "$TEMP2.$$$";

// The per-file sequence of a run, one form file at a time: the form file to
// its text form in the first temporary file, translated into the second, and
// back to a form file that replaces the old one. RunTranslation walks the
// tree with it; a dry run puts the same sequence over a file layer that keeps
// what it writes in memory, so that both go through the very same steps.
class FormFileSequence {
public:
    // `tempFolder` is empty or ends in a separator.
    FormFileSequence(platform::FileSystem& files, RunObserver& observer, TextLookup& lookup,
                     const std::string& tempFolder);

    // Failures leave by exception, naming the form file where the failure
    // does not name a file of its own. False when the new content is the
    // old one byte for byte: the form file is then left untouched (a
    // read-only one still fails as its replacement would).
    bool TranslateForm(const std::string& formPath);
    void DeleteTempFiles();
    // The section of the form file last begun; empty until its text form
    // has been read.
    const std::string& FormName() const { return formName_; }

private:
    std::unique_ptr<platform::ScratchFile> ConvertToText(const std::string& formPath, platform::FileIdentity& asRead);
    std::unique_ptr<platform::ScratchFile> TranslateText(platform::ScratchFile& text);
    bool ConvertBack(const std::string& formPath, platform::ScratchFile& translated,
                     const platform::FileIdentity& asRead);

    platform::FileSystem& files_;
    RunObserver& observer_;
    TextLookup& lookup_;
    const std::string tempText_;
    const std::string tempTranslated_;
    std::string formName_;
    // The form file as read, and where its form resource ends: what follows
    // is kept behind the new resource.
    std::string original_;
    std::size_t resourceEnd_ = 0;
};

// Failures other than the missing language file leave by exception
// (EFOpenError, EFCreateError, EInvalidImage, EReadError, EParserError,
// EInOutError, EConvertError; EEncodingError before any form is touched;
// EAbort when `settings.stop` was set; EFolderInUse when another run works in
// the folder, EFolderChanged when a folder of the tree is moved or replaced
// by a link meanwhile, EFileChanged when a form changed after it was read).
// The temporary files are removed in every case.
RunResult RunTranslation(const std::string& languageFile, const std::string& startFolder,
                         const RunSettings& settings, RunObserver& observer);

}  // namespace vsk::engine
