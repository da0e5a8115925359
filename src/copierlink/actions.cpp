// The stand-alone copier actions and what every copier action does at its start and its end.
#include <portsetting.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "copierlink.h"
#include "linkfacts.h"

namespace {

constexpr unsigned char kUnlockCode = 0;
constexpr unsigned char kRunCartCode = 2;
constexpr int kRunCartBank = 2;

}  // namespace

bool CopierLink::openport() {
    linkresult = kLinkDone;
    closefailure.clear();
    std::string failure;
    if (port.Open(failure)) {
        return true;
    }
    // The open can wait (for another session of the simulated copier); an interrupt ends that.
    if (port.OpenError() == EINTR && interruptsignal.load() != 0) {
        linkfault(kLinkInterrupted,
                  "The copier action was interrupted while it waited for the port: nothing was "
                  "sent to the copier.");
        return false;
    }
    linkfault(kLinkPortNotOpened, "The copier cannot be reached: " + failure +
                                      "\nNothing was sent to the copier. " +
                                      portdriver::PortChoiceAdvice() + " Then try again.");
    return false;
}

void CopierLink::closeport() {
    if (!PortClosed()) {
        port.Close(closefailure);
    } else {
        linkfault(kLinkCopierNotReady,
                  "The copier did not become ready: the parallel port showed no ready signal in " +
                      std::to_string(copierlink::kReadyReadings) +
                      " readings, so the port was closed and the rest was not sent.\nCheck that "
                      "the copier is switched on, connected to the port and waiting, then try "
                      "again.");
    }
    // The close is where the simulated copier writes its record, and where a port is released:
    // a failure there means that what was sent may not be where the user will look for it.
    if (!closefailure.empty()) {
        const std::string text = "Closing the port failed: " + closefailure +
                                 "\nWhat was sent may not have been recorded or may not have "
                                 "reached the copier whole; try the action again.";
        closefailure.clear();
        linkfault(linkresult == kLinkDone ? kLinkCloseFailed : linkresult, text);
    }
}

void CopierLink::linkfault(LinkResult result, const std::string& text) {
    linkresult = result;
    fObserver.Fault(result, text);
}

// The copier's sub-command 0, spelled as the frame it is; no strobe toggle follows.
void CopierLink::Unlock() {
    if (!openport()) {
        return;
    }
    requesthdr(copierlink::kSubCommand, kUnlockCode, 0);
    closeport();
}

void CopierLink::RunCart() {
    if (!openport()) {
        return;
    }
    MBK(kRunCartBank);
    SUB(kRunCartCode, 0, 0, 0);
    strobe();
    closeport();
}
