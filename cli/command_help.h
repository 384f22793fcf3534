#pragma once
// `vsktrans COMMAND --help` and `vsktrans --version`, handled once for every
// command: a command's help is its row of the Command table, and what
// more a few commands have to say.
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace vsk::cli {

// True when the arguments ask for the command's help ("--help" or "-h").
bool AsksForHelp(const std::vector<std::string>& args);

// "usage: vsktrans NAME USAGE", the summary, and the command's notes.
void PrintCommandHelp(const Command& command, std::ostream& os);

// "vsktrans (Vesko Translator) 1.0.0" and the licence's name.
void PrintVersion(std::ostream& os);

}  // namespace vsk::cli
