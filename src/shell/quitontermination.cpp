#include "quitontermination.h"

#include <AppDefs.h>
#include <Messenger.h>
#include <Window.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "fullio.h"

namespace {

// A signal handler may only do little: it writes one byte into a pipe, and a thread of its own
// reads it and posts the quit request. The pipe lives as long as the program.
constexpr char kTerminated = 'T';
constexpr char kStop = 'S';
int gWakeUp[2] = {-1, -1};

void Terminated(int) {
    const int saved = errno;
    (void)!write(gWakeUp[1], &kTerminated, 1);
    errno = saved;
}

}  // namespace

QuitOnTermination::QuitOnTermination(BWindow* window) {
    if (gWakeUp[0] < 0 && pipe2(gWakeUp, O_CLOEXEC) != 0) {
        return;  // SIGTERM then ends the program at once, as it did without this
    }
    fWatcher = std::thread(&QuitOnTermination::Watch, this, window);
    struct sigaction action {};
    action.sa_handler = Terminated;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

QuitOnTermination::~QuitOnTermination() {
    if (!fWatcher.joinable()) {
        return;
    }
    signal(SIGTERM, SIG_DFL);
    (void)!write(gWakeUp[1], &kStop, 1);
    fWatcher.join();
}

void QuitOnTermination::Watch(BWindow* window) {
    // The messenger refuses the request once the window is gone.
    const BMessenger messenger(window);
    for (;;) {
        char byte = 0;
        if (io::ReadFull(gWakeUp[0], &byte, 1).done == 0 || byte == kStop) {
            return;
        }
        messenger.SendMessage(B_QUIT_REQUESTED);
    }
}
