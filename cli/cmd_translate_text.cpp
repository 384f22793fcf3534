/*
 * Translates a form's text form into OUT with the texts of a language file. Options come off the
 * arguments first, the paths are checked next, and the language file is loaded whole; after that
 * the text streams from reader to writer through the lookup. Commit comes last, so an exception on
 * the way leaves OUT as it was.
 */
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/standard_streams.h"
#include "engine/form_text_translator.h"
#include "language/language_file.h"
#include "engine/lookup.h"
#include "language/text_lines.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::cli {

int CmdTranslateText(const std::vector<std::string>& givenArgs, Streams io) {
    const Command& command = FindCommand("translate-text");
    std::vector<std::string> args = givenArgs;
    engine::LanguageFile::ReadOptions read;
    std::string problem;
    // This call and the next remove the options they recognise from args, so the count of 3 below
    // is of operands alone.
    if (!TakeReadOptions(args, read, problem)) return UsageError(command, io, problem);
    const bool useChanged = TakeUseChangedOption(args);
    if (args.size() != 3)
        return UsageError(command, io, "expected 3 arguments, got " + std::to_string(args.size()));
    const std::string& languagePath = args[0];
    const std::string& inPath = args[1];
    const std::string& outPath = args[2];
    for (const std::string& input : {languagePath, inPath})
        if (int refused = CheckInputAndOutput(command, io, input, outPath, OutputKind::Text)) return refused;

    // The whole language file is read before any output exists, so a missing
    // or unreadable one fails without leaving anything behind.
    engine::LanguageFile language = engine::LanguageFile::Load(languagePath, read);
    engine::LanguageFileLookup lookup(language, useChanged);

    CommandInput in(inPath);
    engine::LineReader reader(in);

    // OUT appears only complete: a failure drops the replacement unseen.
    CommandOutput out(outPath, io);
    engine::LineWriter writer(out);

    std::string formName;
    try {
        engine::TranslateFormText(reader, writer, lookup, formName);
    } catch (Exception& e) {
        // Passes the beginning of the input along, so the error can also say what kind of text was
        // given.
        SayWhatTheTextIs(e, in.Head());
        throw;
    }
    in.Close();
    out.Commit();
    return kSuccess;
}

}  // namespace vsk::cli
