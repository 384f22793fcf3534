#pragma once
// Ctrl-C, SIGTERM, a closed terminal (SIGHUP) and SIGQUIT during `vsktrans
// run`: killed at once, the run would leave its temporary files and perhaps a
// half-written replacement beside a form. While an InterruptWatch lives, those only set a flag; the run looks
// at it between two form files and ends through its failure path.
#include <atomic>

namespace vsk::cli {

class InterruptWatch {
public:
    InterruptWatch();   // installs the handlers
    ~InterruptWatch();  // puts the previous ones back
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    const std::atomic<bool>& Flag() const;
    // What was received, for the message: "SIGINT", "SIGTERM", "SIGHUP", "Ctrl-C", ...
    const char* What() const;
    // The exit status of a run it stopped: 128 + the signal, as a shell
    // reports a program the signal killed (130 for Ctrl-C).
    int ExitStatus() const;
};

}  // namespace vsk::cli
