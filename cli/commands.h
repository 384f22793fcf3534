#pragma once
// The subcommands' entry points, one cmd_<name>.cpp file each.
#include "cli/cli.h"

namespace vsk::cli {

}  // namespace vsk::cli
