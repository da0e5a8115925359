// The stand-alone copier actions and what every copier action does at its start and its end.
#include <Alert.h>
#include <portdriver.h>
#include <portsetting.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "linkfacts.h"
#include "swcview.h"

namespace {

constexpr unsigned char kUnlockCode = 0;
constexpr unsigned char kRunCartCode = 2;
constexpr int kRunCartBank = 2;

}  // namespace

bool SwcView::openport() {
    linkresult = kLinkDone;
    portclosed = false;
    closefailure.clear();
    portfd = portdriver::open(portdriver::kDevicePath, O_RDWR | O_NONBLOCK);
    if (portfd >= 0) {
        return true;
    }
    // The open can wait (for another session of the simulated copier); an interrupt ends that.
    if (errno == EINTR && interruptsignal.load() != 0) {
        linkfault(kLinkInterrupted,
                  "The copier action was interrupted while it waited for the port: nothing was "
                  "sent to the copier.");
        return false;
    }
    const std::string text = std::string("The copier cannot be reached: ") +
                             portdriver::LastError() + "\nNothing was sent to the copier. " +
                             portdriver::PortChoiceAdvice() + " Then try again.";
    linkfault(kLinkPortNotOpened, text.c_str());
    return false;
}

void SwcView::closeport() {
    if (!portclosed) {
        portclosed = true;
        if (portdriver::close(portfd) < 0) {
            closefailure = portdriver::LastError();
        }
    } else {
        const std::string text =
            "The copier did not become ready: the parallel port showed no ready signal in " +
            std::to_string(copierlink::kReadyReadings) +
            " readings, so the port was closed and the rest was not sent.\nCheck that the copier "
            "is switched on, connected to the port and waiting, then try again.";
        linkfault(kLinkCopierNotReady, text.c_str());
    }
    // The close is where the simulated copier writes its record, and where a port is released:
    // a failure there means that what was sent may not be where the user will look for it.
    if (!closefailure.empty()) {
        const std::string text = "Closing the port failed: " + closefailure +
                                 "\nWhat was sent may not have been recorded or may not have "
                                 "reached the copier whole; try the action again.";
        closefailure.clear();
        linkfault(linkresult == kLinkDone ? kLinkCloseFailed : linkresult, text.c_str());
    }
}

void SwcView::linkfault(LinkResult result, const char* text) {
    linkresult = result;
    std::printf("\n%s\n", text);
    std::fflush(stdout);
    // A failure: the action stopped short, so the alert carries the stop icon.
    (new BAlert("Dravlet", text, "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_STOP_ALERT))->Go();
}

// The copier's sub-command 0, spelled as the frame it is; no strobe toggle follows.
void SwcView::Unlock() {
    if (!openport()) {
        return;
    }
    requesthdr(copierlink::kSubCommand, kUnlockCode, 0);
    closeport();
}

void SwcView::RunCart() {
    if (!openport()) {
        return;
    }
    MBK(kRunCartBank);
    SUB(kRunCartCode, 0, 0, 0);
    strobe();
    closeport();
}
