#pragma once
// A command's arguments checked against its row of the Command table before
// its code sees them, the same way for every command: an option the row does
// not name is refused with the one it most likely meant, "--" ends the
// options, and what the command gets is in one order (options first, each
// "--name" or "--name" "VALUE", then the operands).
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"

namespace vsk::cli {

// The arguments put in that order; false, with `problem` set ("unknown
// option --codepage (did you mean --code-page?)"), where they break the row.
// An operand after "--" that begins with "-" is given as "./-name", so
// that no command takes it for an option.
bool NormalizeArguments(const Command& command, const std::vector<std::string>& args, std::vector<std::string>& normalized,
                        std::string& problem);

// True for "--help", "-h" and the Windows users' "/?" before any "--".
bool AsksForHelp(const std::vector<std::string>& args);

// The one of `known` that `given` most likely misspells (a letter or two
// wrong, missing, extra or swapped), or empty when none is close.
std::string Closest(std::string_view given, const std::vector<std::string>& known);

// " (did you mean NAME?)" for Closest, or nothing.
std::string DidYouMean(std::string_view given, const std::vector<std::string>& known);

}  // namespace vsk::cli
