/*
 * Reads the arguments into a CommandLine: one folder at most, a request for help or the version,
 * or a problem to report. Reading goes from left to right and stops at the first help, version or
 * faulty argument, so whatever follows goes unseen. The folder is checked on disk only after the
 * whole line has been read. Qt's options are stepped over and stay in argv.
 */
#include "ui/qt/command_line.h"

#include <cstring>
#include <string_view>

#include "platform/folder_probe.h"

namespace vsk::ui {

namespace {

// Qt's own options (QGuiApplication, QApplication, the X11 platform), which
// QApplication takes out of the arguments itself; Qt accepts them with one
// dash or two. Known here only so that they, and their values, are not taken
// for a FOLDER or an unknown option.
constexpr std::string_view kQtOptionsWithValue[] = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry", "-geometry",
    "-qwindowtitle", "-title", "-qwindowicon", "-icon", "-session", "-display", "-name", "-visual",
    "-style", "-stylesheet"};
constexpr std::string_view kQtFlags[] = {"-reverse", "-testability", "-nograb", "-dograb",
                                         "-widgetcount", "-qdevel", "-qdebug"};
// Here the value is part of the same argument, so these match by prefix and no further argument is
// skipped.
constexpr std::string_view kQtOptionsJoined[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};

template <std::size_t N>
bool OneOf(std::string_view option, const std::string_view (&options)[N]) {
    for (std::string_view o : options)
        if (option == o) return true;
    return false;
}

template <std::size_t N>
bool StartsWithOneOf(std::string_view option, const std::string_view (&options)[N]) {
    for (std::string_view o : options)
        if (option.starts_with(o)) return true;
    return false;
}

// `showUsage` is true for a badly formed line and false for a folder that fails the check on disk.
CommandLine Wrong(std::string problem, bool showUsage) {
    CommandLine line;
    line.ask = CommandLine::Ask::Wrong;
    line.problem = std::move(problem);
    line.showUsage = showUsage;
    return line;
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            line.ask = CommandLine::Ask::Help;
            return line;
        }
        if (arg == "--version") {
            line.ask = CommandLine::Ask::Version;
            return line;
        }
        // A lone "-" is no option and goes on to be taken as the folder.
        if (arg.size() > 1 && arg[0] == '-') {
            // Drops one of two dashes, so "--platform" is found as "-platform"; messages quote
            // `arg` as typed.
            const std::string_view qt = arg.starts_with("--") ? arg.substr(1) : arg;
            if (OneOf(qt, kQtOptionsWithValue)) {
                if (i + 1 == argc) return Wrong("option " + std::string(arg) + " needs a value", true);
                if (qt == "-platform") line.platformNamed = true;
                // Steps over the value, so in "-style fusion" the second word does not become the
                // folder.
                ++i;
                continue;
            }
            if (OneOf(qt, kQtFlags) || StartsWithOneOf(qt, kQtOptionsJoined)) continue;
            return Wrong("unknown option " + std::string(arg), true);
        }
        // An empty `line.folder` means that none was given, so an empty name would otherwise pass
        // unnoticed.
        if (arg.empty()) return Wrong("an empty name is no FOLDER", true);
        if (!line.folder.empty()) return Wrong("one folder only, not also " + std::string(arg), true);
        line.folder = arg;
    }
    if (!line.folder.empty()) {
        const std::string why = platform::WhyNotAFolder(line.folder);
        if (!why.empty()) return Wrong(line.folder + " is not a folder: " + why, false);
    }
    return line;
}

}  // namespace vsk::ui
