// Ctrl-C, SIGTERM and SIGHUP in dravlet-cli: a request to stop at the next point where nothing is
// left half done, not a death where the program stands.
#pragma once

#include <csignal>
#include <iterator>

// While it lives, SIGINT, SIGTERM and SIGHUP no longer end the program: the first of them is kept
// in interruptsignal (copierlink.h), which the work under way looks at where it can stop cleanly.
// The upload ends after the frame on the wire (the port closed, so the simulated copier keeps its
// record); the copier-file tools end between blocks, or before they put anything in place, and
// remove their temporary files. A system call that was waiting goes on (SA_RESTART); the port's
// open, which can wait for another session of the simulated copier, ends at once.
class InterruptsStopTheWork {
public:
    InterruptsStopTheWork();
    ~InterruptsStopTheWork();
    InterruptsStopTheWork(const InterruptsStopTheWork&) = delete;
    InterruptsStopTheWork& operator=(const InterruptsStopTheWork&) = delete;

    // The signal that asked the work to stop, or 0 while none did.
    static int Signal();

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction fSaved[std::size(kSignals)]{};
};
