// SIGTERM (what a session's end or `kill` sends) closes the window as its close box does: the
// window quits after the message it is handling, so a transfer under way runs to its end and the
// port is closed, and the program ends with its usual status.
#pragma once

#include <thread>

class BWindow;

class QuitOnTermination {
public:
    // From here on SIGTERM asks window to quit; until then, and after, it ends the program.
    explicit QuitOnTermination(BWindow* window);
    ~QuitOnTermination();

    QuitOnTermination(const QuitOnTermination&) = delete;
    QuitOnTermination& operator=(const QuitOnTermination&) = delete;

private:
    void Watch(BWindow* window);

    std::thread fWatcher;
};
