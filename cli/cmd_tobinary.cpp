// vsktrans tobinary IN.txt OUT.dfm: a form edited by hand goes back to the
// binary form file. OUT is replaced only by a complete result.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::cli {

int CmdToBinary(const std::vector<std::string>& args, Streams io) {
    if (args.size() != 2) return UsageError(FindCommand("tobinary"), io, "expected IN and OUT");
    const std::string& in = args[0];
    const std::string& out = args[1];
    std::string formFile;
    try {
        formFile = formfile::TextToFormFile(platform::ReadWholeFile(in));
    } catch (Exception& e) {
        if (e.file.empty()) e.file = in;
        throw;
    }
    platform::ReplacementFile target(out, platform::ReplacementFile::IfMissing::Create);
    target.Write(formFile);
    target.Commit();
    return kSuccess;
}

}  // namespace vsk::cli
