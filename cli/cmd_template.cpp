#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "engine/language_template.h"

namespace vsk::cli {

int CmdTemplate(const std::vector<std::string>& args, Streams io) {
    const Command& self = FindCommand("template");
    if (args.size() != 1) return UsageError(self, io, "needs the folder");
    if (args[0].empty()) return UsageError(self, io, "the folder must not be empty");
    if (int status = CheckFolder(self, io, args[0])) return status;
    engine::LanguageTemplate result = engine::MakeLanguageTemplate(args[0]);
    io.out << result.text;
    // The template is complete for every other form; these would stop a run.
    for (const auto& [path, message] : result.failures) io.err << path << ": " << message << "\n";
    return result.failures.empty() ? kSuccess : kFailure;
}

}  // namespace vsk::cli
