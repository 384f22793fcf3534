#pragma once
// The command-line companion `vsktrans`. Every subcommand speaks one way:
// results on standard output, messages on standard error, exit status 0 for
// success, 1 when the work failed, 2 for a usage error.
#include <iosfwd>
#include <string>
#include <vector>

namespace vsk::cli {

enum ExitCode { kSuccess = 0, kFailure = 1, kUsage = 2 };

struct Streams {
    std::ostream& out;
    std::ostream& err;
};

// A subcommand gets its arguments without the program and subcommand names.
using CommandFn = int (*)(const std::vector<std::string>& args, Streams io);

// An option a command takes. The help, the manual page and the bash
// completion are made from these, and the command line is checked against
// them before the command runs: an option no row names is refused.
struct Option {
    const char* name;            // "--code-page"
    const char* value;           // its value's placeholder ("N", "FILE"); nullptr for a flag
    const char* help;            // what it does, for the help and the manual
    const char* completes = "";  // its value for bash: "file", "folder", "finding-kinds", or the words it can be
    bool required = false;       // the command cannot do without it: shown without brackets
};

// The options several commands share.
extern const Option kCodePageRow;
extern const Option kEncodingRow;

struct Command {
    const char* name;
    const char* usage;    // arguments, e.g. "LANGUAGE_FILE IN OUT"
    const char* summary;  // one line for the help text
    CommandFn run;
    bool hidden = false;  // a tool for the tests, left out of the help
    std::vector<Option> options = {};  // every option it takes, in the order the help lists them
    const char* notes = nullptr;       // what the usage, summary and options leave out
};

// All subcommands, in the order the help lists them.
const std::vector<Command>& Commands();

// Runs `vsktrans` with argv[1..]; returns the exit status.
int Main(const std::vector<std::string>& args, Streams io);

// Helpers shared by the subcommands.
int UsageError(const Command& command, Streams io, const std::string& problem);
const Command& FindCommand(const std::string& name);

}  // namespace vsk::cli
