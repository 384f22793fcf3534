#pragma once
// The subcommands' entry points, one cmd_<name>.cpp file each.
#include "cli/cli.h"

namespace vsk::cli {

// vsktrans run LANGUAGE_FILE FOLDER
int RunCommand(const std::vector<std::string>& args, Streams io);

}  // namespace vsk::cli
