#include "quitontermination.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Window.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "archivereader.h"
#include "copierlink.h"
#include "fullio.h"

namespace {

// A signal handler may only do little: it asks the upload to end (an atomic store) and writes one
// byte into a pipe, and a thread of its own reads it, closes the alerts and posts the quit
// request. The pipe lives as long as the program.
constexpr char kTerminated = 'T';
constexpr char kStop = 'S';
int gWakeUp[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void Terminated(int signal) {
    const int saved = errno;
    int none = 0;
    interruptsignal.compare_exchange_strong(none, signal);
    (void)!write(gWakeUp[1], &kTerminated, 1);
    errno = saved;
}

}  // namespace

QuitOnTermination::QuitOnTermination(BWindow* window) : fWindow(window) {
    if (gWakeUp[0] < 0 && pipe2(gWakeUp, O_CLOEXEC) != 0) {
        return;  // the signals then end the program at once, as they did without this
    }
    fWatcher = std::thread(&QuitOnTermination::Watch, this);
    // An archive being read when the signal comes (a large 7z can take many seconds) stops too,
    // so that the window reaches the quit request.
    WatchArchiveReadsFor(&interruptsignal);
    struct sigaction action{};
    action.sa_handler = Terminated;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) {
        sigaction(signal, &action, nullptr);
    }
}

QuitOnTermination::~QuitOnTermination() {
    if (!fWatcher.joinable()) {
        return;
    }
    for (int signal : kSignals) {
        std::signal(signal, SIG_DFL);
    }
    WatchArchiveReadsFor(nullptr);
    (void)!write(gWakeUp[1], &kStop, 1);
    fWatcher.join();
}

void QuitOnTermination::Watch() {
    for (;;) {
        char byte = 0;
        if (io::ReadFull(gWakeUp[0], &byte, 1).done == 0 || byte == kStop) {
            return;
        }
        // An alert waits for a click that may never come: it closes, and so does any the
        // window's last message still shows (an interrupted transfer says so in one).
        BAlert::DismissAll();
        fWindow.SendMessage(B_QUIT_REQUESTED);
    }
}
