#include <iostream>
#ifndef _WIN32
#include <csignal>
#endif

#include "cli/cli.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
#ifndef _WIN32
    // A reader that went away is a failed write that the command reports,
    // not a death in the middle of a run.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    return vsk::cli::Main(args, {std::cout, std::cerr});
}
