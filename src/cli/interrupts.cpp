/*
 * Installs one handler for the signals in kSignals, hands the address of interruptsignal to the
 * port driver and the archive reader to watch, and undoes both when the object goes.
 */
#include "interrupts.h"

#include <portdriver.h>

#include "archivereader.h"
#include "copierlink.h"

InterruptsStopTheWork::InterruptsStopTheWork() {
    struct sigaction action{};
    action.sa_handler = [](int signal) {
        int none = 0;
        // Exchanges only while the value is 0, so a later signal does not replace the first.
        interruptsignal.compare_exchange_strong(none, signal);
    };
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &action, &fSaved[i]);
    }
    portdriver::WatchForInterrupt(&interruptsignal);
    WatchArchiveReadsFor(&interruptsignal);
}

InterruptsStopTheWork::~InterruptsStopTheWork() {
    portdriver::WatchForInterrupt(nullptr);
    WatchArchiveReadsFor(nullptr);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &fSaved[i], nullptr);
    }
}

int InterruptsStopTheWork::Signal() {
    return interruptsignal.load();
}
