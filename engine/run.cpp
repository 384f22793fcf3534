#include "engine/run.h"

#include <memory>

#include "engine/folder_walk.h"
#include "engine/form_text_translator.h"
#include "language/language_file.h"
#include "engine/earlier_translations.h"
#include "engine/lookup.h"
#include "language/text_lines.h"
#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/file_errors.h"
#include "platform/file_system.h"
#include "platform/same_file.h"

namespace vsk::engine {
namespace {

using platform::FileSystem;

class StreamSource final : public ByteSource {
public:
    explicit StreamSource(platform::ReadStream& stream) : stream_(stream) {}
    std::size_t Read(char* buffer, std::size_t size) override { return stream_.Read(buffer, size); }
    const std::string& Name() const override { return stream_.Path(); }

private:
    platform::ReadStream& stream_;
};

class StreamSink final : public ByteSink {
public:
    explicit StreamSink(platform::WriteStream& stream) : stream_(stream) {}
    void Write(std::string_view data) override { stream_.Write(data); }
    const std::string& Name() const override { return stream_.Path(); }

private:
    platform::WriteStream& stream_;
};

std::string ReadAll(platform::ReadStream& in) {
    std::string data;
    char buffer[1 << 16];
    while (std::size_t n = in.Read(buffer, sizeof buffer)) data.append(buffer, n);
    return data;
}

// The scanner's text files fail as text files do: with an input/output
// error naming the file and the system's reason.
template <typename Open>
auto OpenTextFile(const char* what, Open&& open) {
    try {
        return open();
    } catch (const Exception& e) {
        throw platform::IoError(what, e.file, e.reason.empty() ? e.Message() : e.reason);
    }
}

}  // namespace

FormFileSequence::FormFileSequence(FileSystem& files, RunObserver& observer, TextLookup& lookup,
                                   const std::string& tempFolder)
    : files_(files), observer_(observer), lookup_(lookup),
      tempText_(tempFolder + kTempTextFile), tempTranslated_(tempFolder + kTempTranslatedFile) {}

bool FormFileSequence::TranslateForm(const std::string& formPath) {
    observer_.ShowFormFile(formPath);
    observer_.ProcessPendingEvents();
    // Set again from the form's first line before any lookup; cleared so that
    // a form that fails before then is not taken for the one before it.
    formName_.clear();
    try {
        platform::FileIdentity asRead;
        auto translated = TranslateText(*ConvertToText(formPath, asRead));
        return ConvertBack(formPath, *translated, asRead);
    } catch (Exception& e) {
        if (e.file.empty()) e.file = formPath;
        throw;
    }
}

void FormFileSequence::DeleteTempFiles() {
    files_.DeleteFile(tempText_);
    files_.DeleteFile(tempTranslated_);
}

// Steps 3 to 6: the form file to its text form in the first temporary file,
// which stays open to be read back; `asRead` tells later which file, in
// which state, was read.
std::unique_ptr<platform::ScratchFile> FormFileSequence::ConvertToText(const std::string& formPath,
                                                                       platform::FileIdentity& asRead) {
    auto form = files_.OpenForReading(formPath);
    asRead = form->Identity();
    auto text = files_.CreateScratchFile(tempText_);
    original_ = ReadAll(*form);
    text->Write(formfile::FormFileToText(original_, resourceEnd_));
    form->Close();
    return text;
}

// Step 7: the translated text into the second temporary file, the first one
// read back through its own handle.
std::unique_ptr<platform::ScratchFile> FormFileSequence::TranslateText(platform::ScratchFile& text) {
    auto output = OpenTextFile("creating", [&] { return files_.CreateScratchFile(tempTranslated_); });
    auto input = OpenTextFile("opening", [&] { return text.ReadBack(); });
    StreamSource source(*input);
    StreamSink sink(*output);
    LineReader reader(source);
    LineWriter writer(sink);
    TranslateFormText(reader, writer, lookup_, formName_);
    input->Close();
    return output;
}

// Steps 8 and 9: the translated text back to a form file, put in place of
// the old one only when it is complete and the old one is still the file
// that was read. False when the new content is the old one: nothing is written.
bool FormFileSequence::ConvertBack(const std::string& formPath, platform::ScratchFile& translated,
                                   const platform::FileIdentity& asRead) {
    std::string text;
    {
        auto input = translated.ReadBack();
        text = ReadAll(*input);
        input->Close();
    }
    std::string form;
    try {
        form = formfile::TextToFormFile(text);
    } catch (Exception& e) {
        // Its line numbers count in the translated text.
        if (e.file.empty()) e.file = tempTranslated_;
        throw;
    }
    // Whatever the file carries behind its form resource stays behind the
    // new one.
    form.append(original_, resourceEnd_);
    if (form == original_) {
        // Nothing to write; its time stamps stay. A form file that could not
        // be written still stops the run where a replacement would.
        files_.ProbeReplacement(formPath);
        return false;
    }
    auto replacement = files_.BeginReplacement(formPath, asRead);
    replacement->Write(form);
    replacement->Commit();
    return true;
}

RunResult RunTranslation(const std::string& languageFile, const std::string& startFolder,
                         const RunSettings& settings, RunObserver& observer) {
    FileSystem& files = settings.files ? *settings.files : platform::NativeFileSystem();
    if (!files.FileExists(languageFile)) {
        observer.LanguageFileNotFound();
        return RunResult::LanguageFileNotFound;
    }
    // One run per folder: two would share the temporary files and remove
    // each other's unfinished replacements. The hold also keeps the walk
    // on folder handles, inside the tree.
    const std::string start = platform::StartPath(startFolder), temp = platform::StartPath(settings.tempFolder);
    const auto startHeld = files.HoldTree(start, true);
    const auto tempHeld = temp == start ? nullptr : files.HoldTree(temp, true);
    // Told after the hold, so that nothing can come between the look and the
    // folder the run then works in.
    if (settings.startFolder && !platform::SameFile(startHeld->Folder(), *settings.startFolder))
        throw platform::FolderChangedError(start.empty() ? "." : start);
    observer.ShowLanguageFile(languageFile);
    // Read once, and decoded whole: every lookup of the run is answered from
    // memory, and a text that cannot go into a form stops the run here. One
    // in the folder is read through the hold, as the forms are.
    const LanguageFile language = LanguageFile::LoadForFolder(
        files, languageFile, start, LanguageFile::ReadOptions{settings.codePage, settings.encoding, false});
    LanguageFileLookup lookup(language, settings.useChanged);
    EarlierTranslations earlier(files, start);
    earlier.Read();
    lookup.SetEarlierTranslations(&earlier);
    FormFileSequence sequence(files, observer, lookup, temp);
    // The temporary files go at the end also when the run fails or is
    // stopped: they hold a form's text, which may be one that not everybody
    // may read.
    struct TempFilesRemoved {
        FormFileSequence& sequence;
        ~TempFilesRemoved() {
            try {
                sequence.DeleteTempFiles();
            } catch (const Exception&) {
                // The failure that ended the run is the one to report.
            }
        }
    } removed{sequence};
    auto stopRequested = [&] { return settings.stop && settings.stop->load(); };
    TranslateFolder(
        files, start,
        [&](const std::string& formPath) {
            if (stopRequested()) {
                EAbort e("Operation aborted");
                e.file = formPath;  // the first form file left as it was
                throw e;
            }
            const bool changed = sequence.TranslateForm(formPath);
            observer.FormFileDone(formPath, changed);
            if (std::vector<HeldBackTranslation> held = lookup.TakeHeldBack(); !held.empty())
                observer.TranslationsHeldBack(formPath, held);
        },
        [&](const std::string& folderPath) { observer.FolderNotListed(folderPath); });
    // Asked to stop during the last form: the work is done, but the caller
    // still hears that it was cut short.
    if (stopRequested()) throw EAbort("Operation aborted");
    return RunResult::Completed;
}

}  // namespace vsk::engine
