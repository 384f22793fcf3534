#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "engine/form_text_translator.h"
#include "engine/language_file.h"
#include "engine/lookup.h"
#include "engine/text_lines.h"
#include "platform/files.h"

namespace vsk::cli {

int CmdTranslateText(const std::vector<std::string>& givenArgs, Streams io) {
    const Command& command = FindCommand("translate-text");
    std::vector<std::string> args = givenArgs;
    engine::LanguageFile::ReadOptions read;
    std::string problem;
    if (!TakeReadOptions(args, read, problem)) return UsageError(command, io, problem);
    if (args.size() != 3)
        return UsageError(command, io, "expected 3 arguments, got " + std::to_string(args.size()));
    const std::string& languagePath = args[0];
    const std::string& inPath = args[1];
    const std::string& outPath = args[2];

    // The whole language file is read before any output exists, so a missing
    // or unreadable one fails without leaving anything behind.
    engine::LanguageFile language = engine::LanguageFile::Load(languagePath, read);
    engine::LanguageFileLookup lookup(language);

    platform::InputFile in(inPath);
    engine::InputFileSource source(in);
    engine::LineReader reader(source);

    // OUT appears only complete: a failure drops the replacement unseen.
    platform::ReplacementFile out(outPath, platform::ReplacementFile::IfMissing::Create);
    engine::OutputFileSink sink(out);
    engine::LineWriter writer(sink);

    std::string formName;
    engine::TranslateFormText(reader, writer, lookup, formName);
    // IN may be OUT: Windows replaces no file that is still open unshared.
    in.Close();
    out.Commit();
    return kSuccess;
}

}  // namespace vsk::cli
