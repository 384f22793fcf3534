#include <signal.h>

#include <iterator>

#include "cli/interrupt.h"

namespace vsk::cli {
namespace {

// Lock-free, so setting it is safe in a signal handler.
std::atomic<bool> gInterrupted{false};
volatile sig_atomic_t gSignal = 0;
// A closed terminal (SIGHUP: an administrator's remote session dropped) and
// Ctrl-\ (SIGQUIT) too: killed at once, they would leave the same files.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction gPrevious[std::size(kSignals)];

extern "C" void OnSignal(int signal) {
    gSignal = signal;
    gInterrupted.store(true);
}

}  // namespace

InterruptWatch::InterruptWatch() {
    static_assert(std::atomic<bool>::is_always_lock_free);
    gInterrupted.store(false);
    gSignal = 0;
    struct sigaction action{};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // the file calls of the form in hand go on
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &gPrevious[i]);
}

InterruptWatch::~InterruptWatch() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
}

const std::atomic<bool>& InterruptWatch::Flag() const { return gInterrupted; }

const char* InterruptWatch::What() const {
    switch (gSignal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    default: return "a signal";
    }
}

int InterruptWatch::ExitStatus() const { return 128 + (gSignal ? static_cast<int>(gSignal) : SIGINT); }

}  // namespace vsk::cli
