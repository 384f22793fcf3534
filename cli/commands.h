#pragma once
// The subcommands' entry points, one cmd_<name>.cpp file each.
#include "cli/cli.h"

namespace vsk::cli {

// translate-text LANGUAGE_FILE IN OUT: the translated text form of IN to OUT.
int TranslateText(const std::vector<std::string>& args, Streams io);

}  // namespace vsk::cli
