#include <ostream>

#include "cli/commands.h"
#include "cli/standard_streams.h"
#include "cli/terminal_text.h"
#include "formfile/form_file_to_text.h"
#include "formfile/form_wrapping.h"
#include "platform/files.h"

namespace vsk::cli {

int CmdToText(const std::vector<std::string>& args, Streams io) {
    const Command& command = FindCommand("totext");
    if (args.size() != 2) return UsageError(command, io, "expected IN.dfm and OUT.txt");
    if (int refused = CheckInputAndOutput(command, io, args[0], args[1], OutputKind::Text)) return refused;
    const std::string formFile = ReadInput(args[0]);
    std::size_t formEnd = 0;
    const std::string text = formfile::FormFileToText(formFile, formEnd);
    // The output appears only complete: a failure above or while writing
    // leaves no OUT (and an existing OUT unchanged).
    CommandOutput out(args[1], io);
    // A terminal shows UTF-8; the form's own bytes go everywhere else.
    out.Write(IsTerminalOutput(args[1], io) ? FormTextForTerminal(text) : text);
    out.Commit();
    // Written all the same: the text is the form; what it leaves out is said.
    const std::string left = formfile::WhatTheTextLeavesOut(formfile::WrappingOf(formFile, text, formEnd));
    if (!left.empty())
        io.err << "vsktrans totext: " << args[0] << ": the text form cannot hold " << left
               << "; vsktrans tobinary --into " << args[0] << " puts the converted form back into them\n";
    return kSuccess;
}

}  // namespace vsk::cli
