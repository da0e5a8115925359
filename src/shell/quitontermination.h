// SIGTERM (what a session's end or `kill` sends), SIGINT (Ctrl-C in the terminal the program was
// started from) and SIGHUP (that terminal closed) end the program as its close box does: the
// window quits after the message it is handling, and the program ends with its usual status. A
// transfer under way ends after the frame on the wire, without the closing commands that would
// start half an image, and with the port closed so that nothing of the record is lost; an alert on
// show closes without waiting for a click.
#pragma once

#include <Messenger.h>

#include <thread>

class BWindow;

class QuitOnTermination {
public:
    // From here on the three signals ask window to quit; until then, and after, they end the
    // program.
    explicit QuitOnTermination(BWindow* window);
    ~QuitOnTermination();

    QuitOnTermination(const QuitOnTermination&) = delete;
    QuitOnTermination& operator=(const QuitOnTermination&) = delete;

private:
    void Watch();

    // Made here, while the window is sure to be there; it refuses the request once it is gone.
    BMessenger fWindow;
    std::thread fWatcher;
};
