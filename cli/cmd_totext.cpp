#include <ostream>

#include "cli/commands.h"
#include "formfile/form_file_to_text.h"
#include "platform/files.h"

namespace vsk::cli {

int CmdToText(const std::vector<std::string>& args, Streams io) {
    if (args.size() != 2) return UsageError(FindCommand("totext"), io, "expected IN.dfm and OUT.txt");
    const std::string text = formfile::FormFileToText(platform::ReadWholeFile(args[0]));
    // The output appears only complete: a failure above or while writing
    // leaves no OUT (and an existing OUT unchanged).
    platform::ReplacementFile out(args[1], platform::ReplacementFile::IfMissing::Create);
    out.Write(text);
    out.Commit();
    return kSuccess;
}

}  // namespace vsk::cli
