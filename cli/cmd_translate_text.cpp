#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "cli/commands.h"
#include "engine/form_text_translator.h"
#include "engine/language_file.h"
#include "engine/lookup.h"
#include "engine/text_lines.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::cli {
namespace {

void Translate(engine::TextLookup& lookup, const std::string& inPath, platform::OutputFile& out) {
    platform::InputFile in(inPath);
    engine::InputFileSource source(in);
    engine::LineReader reader(source);
    engine::OutputFileSink sink(out);
    engine::LineWriter writer(sink);
    std::string formName;
    engine::TranslateFormText(reader, writer, lookup, formName);
}

std::string RandomTag() {
    static std::mt19937_64 rng{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string tag;
    for (int i = 0; i < 10; ++i) tag += digits[rng() % 36];
    return tag;
}

// A new OUT is written under a replacement's name beside it and renamed into
// place when complete; a failure removes what was written.
void TranslateToNewFile(engine::TextLookup& lookup, const std::string& inPath, const std::string& outPath) {
    std::filesystem::path target(outPath);
    std::filesystem::path scratch =
        target.parent_path() / platform::ReplacementName(target.filename().string(), RandomTag());
    struct RemoveUnlessDone {
        const std::filesystem::path& path;
        bool done = false;
        ~RemoveUnlessDone() {
            if (!done) platform::DeleteFileIfExists(path.string());
        }
    } cleanup{scratch};
    {
        platform::OutputFile out(scratch.string(), platform::Links::Refuse);
        Translate(lookup, inPath, out);
        out.Sync();
        out.Close();
    }
    std::error_code error;
    std::filesystem::rename(scratch, target, error);
    if (error) {
        EInOutError e("I/O error: replacing " + outPath + ": " + error.message());
        e.file = outPath;
        throw e;
    }
    cleanup.done = true;
}

}  // namespace

int CmdTranslateText(const std::vector<std::string>& args, Streams io) {
    const Command& command = FindCommand("translate-text");
    if (args.size() != 3)
        return UsageError(command, io, "expected 3 arguments, got " + std::to_string(args.size()));
    const std::string& languagePath = args[0];
    const std::string& inPath = args[1];
    const std::string& outPath = args[2];

    // The whole language file is read before any output exists, so a missing
    // or unreadable one fails without leaving anything behind.
    engine::LanguageFile language = engine::LanguageFile::Load(languagePath);
    engine::LanguageFileLookup lookup(language);

    // OUT appears only complete: a failure leaves an existing OUT as it was
    // and creates none.
    if (platform::FileExists(outPath)) {
        platform::ReplacementFile out(outPath);
        Translate(lookup, inPath, out);
        out.Commit();
    } else {
        TranslateToNewFile(lookup, inPath, outPath);
    }
    return kSuccess;
}

}  // namespace vsk::cli
