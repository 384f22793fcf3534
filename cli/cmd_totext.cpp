// vsktrans totext IN.dfm OUT.txt: a binary form file as its text form, for
// people who read or edit forms by hand. OUT appears only complete.
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/complete_output.h"
#include "formfile/form_file_to_text.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace vsk::cli {

int CmdToText(const std::vector<std::string>& args, Streams io) {
    if (args.size() != 2) return UsageError(FindCommand("totext"), io, "expected IN.dfm and OUT.txt");
    std::string text;
    try {
        // Converted before anything is written: a failure leaves no OUT.
        text = formfile::FormFileToText(platform::ReadWholeFile(args[0]));
    } catch (Exception& e) {
        if (e.file.empty()) e.file = args[0];
        throw;
    }
    WriteCompleteOutput(args[1], text);
    return kSuccess;
}

}  // namespace vsk::cli
