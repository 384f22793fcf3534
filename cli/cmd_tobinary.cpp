// vsktrans tobinary [--into ORIGINAL] IN.txt OUT.dfm: a form edited by hand
// goes back to the binary form file, with --into in the original's wrapping
// (its resource header and the bytes after its form). OUT is replaced only by
// a complete result.
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/standard_streams.h"
#include "formfile/form_file_look.h"
#include "formfile/form_wrapping.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::cli {
int CmdToBinary(const std::vector<std::string>& givenArgs, Streams io) {
    const Command& command = FindCommand("tobinary");
    std::vector<std::string> args = givenArgs;
    // --into ORIGINAL: the original form file whose header and trailing bytes the new form gets.
    std::string original;
    if (!args.empty() && args[0] == "--into") {
        if (args.size() < 2) return UsageError(command, io, "--into needs the original form file");
        original = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2) return UsageError(command, io, "expected IN and OUT");
    const std::string& in = args[0];
    const std::string& out = args[1];
    if (int refused = CheckInputAndOutput(command, io, in, out, OutputKind::Binary)) return refused;
    // The original is read too: OUT must not be it either.
    if (!original.empty())
        if (int refused = CheckInputAndOutput(command, io, original, out, OutputKind::Binary)) return refused;
    std::string formFile;
    const std::string text = ReadInput(in);
    try {
        formFile = formfile::TextToFormFile(text);
    } catch (Exception& e) {
        if (e.file.empty()) e.file = in == "-" ? "standard input" : in;
        if (formfile::LooksLikeBinaryForm(text)) SayWhatTheTextIs(e, text);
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
    CommandOutput target(out, io);
    target.Write(formFile);
    target.Commit();
    return kSuccess;
}

}  // namespace vsk::cli
