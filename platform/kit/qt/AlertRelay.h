// Alerts: a modal message box on the GUI thread, answered while the asking thread waits.
#pragma once

#include "KitBackend.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace kit::qt {

class GuiThread;

// Shows the alert as a modal message box on the calling (GUI) thread until it is answered;
// returns the index of the button pressed, or -1 when the box went without an answer.
int32 AskNow(const AlertState& alert);
// Closes the box AskNow shows, if one is on show, unanswered; on the GUI thread.
void CloseBoxOnShow();

class AlertRelay {
public:
    // Alerts can be answered while the application's loop runs (or is about to).
    void Open();
    // The loop has ended: nobody can answer now, so waiting askers get -1, and so does any later
    // one (a window that ends after its application would otherwise wait for ever).
    void Close();

    // The program is ending: the box on show closes unanswered and every asker, waiting or to
    // come, gets -1 at once. gui may be null when no box was ever shown.
    void Dismiss(GuiThread* gui);

    // Asks on the GUI thread and blocks the caller until the answer; on the GUI thread itself the
    // box is shown at once.
    int32 Ask(GuiThread& gui, const AlertState& alert);

private:
    struct Question {
        bool answered = false;
        int32 answer = -1;
    };

    void Answer(Question& question, int32 answer);

    std::mutex fMutex;
    std::condition_variable fAnswered;
    bool fOpen = false;
    bool fDismissed = false;
    std::vector<std::shared_ptr<Question>> fWaiting;
};

}  // namespace kit::qt
