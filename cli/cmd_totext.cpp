#include <ostream>

#include "cli/commands.h"
#include "cli/standard_streams.h"
#include "formfile/form_file_to_text.h"
#include "platform/files.h"

namespace vsk::cli {

int CmdToText(const std::vector<std::string>& args, Streams io) {
    const Command& command = FindCommand("totext");
    if (args.size() != 2) return UsageError(command, io, "expected IN.dfm and OUT.txt");
    if (int refused = CheckInputAndOutput(command, io, args[0], args[1], OutputKind::Text)) return refused;
    const std::string text = formfile::FormFileToText(ReadInput(args[0]));
    // The output appears only complete: a failure above or while writing
    // leaves no OUT (and an existing OUT unchanged).
    CommandOutput out(args[1], io);
    out.Write(text);
    out.Commit();
    return kSuccess;
}

}  // namespace vsk::cli
