// vsktrans tobinary IN.txt OUT.dfm: a form edited by hand goes back to the
// binary form file. OUT is replaced only by a complete result.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/standard_streams.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::cli {

int CmdToBinary(const std::vector<std::string>& args, Streams io) {
    const Command& command = FindCommand("tobinary");
    if (args.size() != 2) return UsageError(command, io, "expected IN and OUT");
    const std::string& in = args[0];
    const std::string& out = args[1];
    if (int refused = CheckInputAndOutput(command, io, in, out, OutputKind::Binary)) return refused;
    std::string formFile;
    try {
        formFile = formfile::TextToFormFile(ReadInput(in));
    } catch (Exception& e) {
        if (e.file.empty()) e.file = in;
        throw;
    }
    CommandOutput target(out, io);
    target.Write(formFile);
    target.Commit();
    return kSuccess;
}

}  // namespace vsk::cli
