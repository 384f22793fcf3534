#include <windows.h>

#include "cli/interrupt.h"

namespace vsk::cli {
namespace {

std::atomic<bool> gInterrupted{false};
std::atomic<DWORD> gEvent{0};

// Runs on a thread of its own that the system starts; it only sets the flag.
// Returning TRUE keeps the process alive for Ctrl-C and Ctrl-Break. Closing
// the console is left to the system: it ends the process soon after, whatever
// a handler answers, and a killed run still leaves every form whole.
BOOL WINAPI OnControl(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        gEvent.store(event);
        gInterrupted.store(true);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

InterruptWatch::InterruptWatch() {
    gInterrupted.store(false);
    gEvent.store(0);
    ::SetConsoleCtrlHandler(OnControl, TRUE);
}

InterruptWatch::~InterruptWatch() { ::SetConsoleCtrlHandler(OnControl, FALSE); }

const std::atomic<bool>& InterruptWatch::Flag() const { return gInterrupted; }

const char* InterruptWatch::What() const {
    switch (gEvent.load()) {
    case CTRL_C_EVENT: return "Ctrl-C";
    case CTRL_BREAK_EVENT: return "Ctrl-Break";
    default: return "an interrupt";
    }
}

// Ctrl-Break is SIGBREAK (21) there.
int InterruptWatch::ExitStatus() const { return 128 + (gEvent.load() == CTRL_BREAK_EVENT ? 21 : 2); }

}  // namespace vsk::cli
