/*
 * Builds the help and version texts out of the Command table's rows, so a new option appears in
 * the help once its row has it. PrintCommandHelp joins the usage line, the summary, the command's
 * own options, the common ones and the notes; Wrapped breaks the longer texts into lines.
 */
#include "cli/command_help.h"

#include <ostream>

#include "cli/version.h"

namespace vsk::cli {

const std::vector<Option>& CommonOptions() {
    static const std::vector<Option> options = {
        {"--help", nullptr, "this help, and nothing else is done (also -h, and /? as on Windows)"},
        {"--", nullptr, "the end of the options: what follows is a file or folder, even if it begins with -"},
    };
    return options;
}

// Options that may be left out stand in brackets, with their value inside, as in "[--code-page
// N]"; a required one stands bare.
std::string UsageLine(const Command& command) {
    std::string line = command.name;
    for (const Option& o : command.options) {
        line += std::string(o.required ? " " : " [") + o.name;
        if (o.value) line += std::string(" ") + o.value;
        if (!o.required) line += "]";
    }
    if (*command.usage) line += std::string(" ") + command.usage;
    return line;
}

// Fills each line with as many words as fit. A word longer than the width is not cut but gets a
// line to itself.
std::string Wrapped(const std::string& text, std::size_t indent, std::size_t width) {
    std::string out, line(indent, ' ');
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        // The 1 is the blank before the word. At width 10 without indent, "abcd efghi" makes 4 + 1
        // + 5 = 10 and stays on one line.
        if (line.size() > indent && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.assign(indent, ' ');
        }
        if (line.size() > indent) line += ' ';
        line += word;
        at = end + 1;
    }
    return out + line + "\n";
}

void PrintCommandHelp(const Command& command, std::ostream& os) {
    os << "usage: vsktrans " << UsageLine(command) << "\n\n" << command.summary << "\n\noptions:\n";
    auto print = [&](const Option& o) {
        os << "  " << o.name << (o.value ? std::string(" ") + o.value : std::string()) << "\n" << Wrapped(o.help, 6);
    };
    for (const Option& o : command.options) print(o);
    for (const Option& o : CommonOptions()) print(o);
    if (command.notes) os << "\n" << Wrapped(command.notes, 0);
}

void PrintVersion(std::ostream& os) {
    os << "vsktrans (Vesko Translator) " << Version() << "\n"
       << "MIT License: see " << LicenceFile() << ".\n";
}

}  // namespace vsk::cli
