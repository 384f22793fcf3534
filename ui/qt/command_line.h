#pragma once
// What the command line of vsktranslator asks for: a FOLDER, --help or
// --version, beside the options Qt takes for itself (-platform, -style,
// -display, ...). It is read before any window system is started, so that a
// mistake in it is told the same with a display, with a display that cannot
// be opened, and with none.
#include <string>

namespace vsk::ui {

struct CommandLine {
    enum class Ask { Run, Help, Version, Wrong };
    Ask ask = Ask::Run;
    std::string folder;           // as given; empty: none
    bool platformNamed = false;   // Qt is told its window system (-platform)
    std::string problem;          // Wrong: what is wrong, one line, no program name
    bool showUsage = false;       // Wrong: the usage text belongs after it
};

// The arguments after the program's name, in order: the first of --help,
// --version or a mistake decides. A FOLDER that is not an existing folder
// is a mistake, and the problem says which it is (missing, a file, or what
// the system answered).
CommandLine ReadCommandLine(int argc, const char* const* argv);

}  // namespace vsk::ui
