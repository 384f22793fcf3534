/*
 * Prints a language file template for the forms of a folder to standard output. It can draw on an
 * older language file (--from) or fill every value with a pseudo-translation (--pseudo), but not
 * both. All arguments are checked before the older file is loaded or any form is read. Forms that
 * fail are named on the error stream after the template, and make the status kFailure.
 */
#include <optional>
#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "engine/language_file.h"
#include "engine/language_template.h"
#include "engine/pseudo_translation.h"

namespace vsk::cli {

int CmdTemplate(const std::vector<std::string>& givenArgs, Streams io) {
    const Command& self = FindCommand("template");
    std::vector<std::string> args = givenArgs;
    std::optional<engine::CodePage> codePage;
    std::string problem;
    if (!TakeCodePageOption(args, codePage, problem)) return UsageError(self, io, problem);
    std::optional<std::string> oldFile;
    bool pseudo = false;
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--pseudo") {
            pseudo = true;
        } else if (args[i] == "--from") {
            // An oldFile that is already set means a second --from, which is refused like a
            // missing value.
            if (i + 1 >= args.size() || oldFile) return UsageError(self, io, "--from needs one language file");
            // Takes the next argument whatever it looks like and steps over it: after --from, even
            // "--pseudo" is a file name.
            oldFile = args[++i];
            if (oldFile->empty()) return UsageError(self, io, "the old language file must not be empty");
        } else if (args[i].size() > 1 && args[i][0] == '-' && args[i][1] == '-') {
            return UsageError(self, io, "unknown option " + args[i]);
        } else {
            operands.push_back(args[i]);
        }
    }
    // Checked after the loop, when all options are known, so their order on the command line does
    // not matter.
    if (pseudo && oldFile) return UsageError(self, io, "--pseudo makes up every value: it takes no --from");
    if (codePage && !pseudo) return UsageError(self, io, "--code-page goes with --pseudo");
    if (operands.size() != 1) return UsageError(self, io, "needs the folder");
    if (operands[0].empty()) return UsageError(self, io, "the folder must not be empty");
    if (int status = CheckFolder(self, io, operands[0])) return status;
    // A missing old file raises its own message before anything is written.
    std::optional<engine::LanguageFile> old;
    if (oldFile) old.emplace(engine::LanguageFile::Load(*oldFile));
    // Without --from the optional is empty and a null pointer is passed; otherwise the pointer
    // refers into old, which outlives the call.
    engine::LanguageTemplate result = engine::MakeLanguageTemplate(operands[0], nullptr, old ? &*old : nullptr);
    if (pseudo) {
        // Without --code-page the values are made for Windows-1252, and the first line printed
        // names the code page used.
        const engine::CodePage cp = codePage.value_or(engine::CodePage::Windows1252);
        io.out << "; Pseudo-translation in " << engine::CodePageName(cp)
               << ": every value is the form's text, longer and accented, to see the windows with.\r\n"
               << engine::PseudoTranslateLanguageFile(result.text, cp);
    } else {
        io.out << result.text;
    }
    // The template is complete for every other form; these would stop a run.
    for (const auto& [path, message] : result.failures) io.err << path << ": " << message << "\n";
    return result.failures.empty() ? kSuccess : kFailure;
}

}  // namespace vsk::cli
