/*
 * On POSIX the process ignores SIGPIPE, so writing to a closed pipe returns an error instead of
 * killing it.
 */
#include "cli/console.h"

#include <csignal>
#include <unistd.h>

namespace vsk::cli {

void SetUpStandardStreams() { std::signal(SIGPIPE, SIG_IGN); }

bool IsTerminal(StandardStream stream) {
    return ::isatty(stream == StandardStream::Input ? 0 : stream == StandardStream::Output ? 1 : 2) == 1;
}

void UseBinaryMode(StandardStream) {}

}  // namespace vsk::cli
