// vsktrans tobinary [--into ORIGINAL] IN.txt OUT.dfm: a form edited by hand
// goes back to the binary form file, with --into in the original's wrapping
// (its resource header and the bytes after its form). OUT is replaced only by
// a complete result.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "formfile/form_wrapping.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::cli {

int CmdToBinary(const std::vector<std::string>& givenArgs, Streams io) {
    std::vector<std::string> args = givenArgs;
    // --into ORIGINAL: the original form file whose header and trailing bytes the new form gets.
    std::string original;
    if (!args.empty() && args[0] == "--into") {
        if (args.size() < 2) return UsageError(FindCommand("tobinary"), io, "--into needs the original form file");
        original = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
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
    if (!original.empty()) {
        try {
            formFile = formfile::WrapLike(formFile, platform::ReadWholeFile(original));
        } catch (Exception& e) {
            if (e.file.empty()) e.file = original;
            throw;
        }
    }
    platform::ReplacementFile target(out, platform::ReplacementFile::IfMissing::Create);
    target.Write(formFile);
    target.Commit();
    return kSuccess;
}

}  // namespace vsk::cli
