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

struct Command {
    const char* name;
    const char* usage;    // arguments, e.g. "LANGUAGE_FILE IN OUT"
    const char* summary;  // one line for the help text
    CommandFn run;
    bool hidden = false;  // a tool for the tests, left out of the help
};

// All subcommands, in the order the help lists them.
const std::vector<Command>& Commands();

// Runs `vsktrans` with argv[1..]; returns the exit status.
int Main(const std::vector<std::string>& args, Streams io);

// Helpers shared by the subcommands.
int UsageError(const Command& command, Streams io, const std::string& problem);
const Command& FindCommand(const std::string& name);

}  // namespace vsk::cli
