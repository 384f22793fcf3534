#include <signal.h>

#include "cli/interrupt.h"

namespace vsk::cli {
namespace {

// Lock-free, so setting it is safe in a signal handler.
std::atomic<bool> gInterrupted{false};
volatile sig_atomic_t gSignal = 0;
struct sigaction gPreviousInt, gPreviousTerm;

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
    ::sigaction(SIGINT, &action, &gPreviousInt);
    ::sigaction(SIGTERM, &action, &gPreviousTerm);
}

InterruptWatch::~InterruptWatch() {
    ::sigaction(SIGINT, &gPreviousInt, nullptr);
    ::sigaction(SIGTERM, &gPreviousTerm, nullptr);
}

const std::atomic<bool>& InterruptWatch::Flag() const { return gInterrupted; }

const char* InterruptWatch::What() const {
    switch (gSignal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
    }
}

}  // namespace vsk::cli
