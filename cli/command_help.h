#pragma once
// `vsktrans COMMAND --help` and `vsktrans --version`, handled once for every
// command: a command's help is its row of the Command table (usage, summary,
// options and notes).
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace vsk::cli {

// The options every command takes, for the help and the manual.
const std::vector<Option>& CommonOptions();

// "check [--json] [--fail-on KIND[,KIND...]] ... LANGUAGE_FILE FOLDER": the
// command, its options from the row, then its operands.
std::string UsageLine(const Command& command);

// "usage: vsktrans USAGE_LINE", the summary, the options and the notes.
void PrintCommandHelp(const Command& command, std::ostream& os);

// `text` broken into lines of at most `width` characters, each begun with `indent`.
std::string Wrapped(const std::string& text, std::size_t indent, std::size_t width = 79);

// "vsktrans (Vesko Translator) 1.0.0" and the licence's name.
void PrintVersion(std::ostream& os);

}  // namespace vsk::cli
