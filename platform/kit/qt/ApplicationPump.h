// Runs the application's looper inside Qt's event loop, on the main (GUI) thread.
#pragma once

#include <atomic>

class BApplication;
class QObject;

namespace kit::qt {

class ApplicationPump {
public:
    // Made on the GUI thread; lives as long as the process.
    ApplicationPump();

    ApplicationPump(const ApplicationPump&) = delete;
    ApplicationPump& operator=(const ApplicationPump&) = delete;

    // Runs Qt's event loop until the application's loop ends. Every post to the application
    // wakes the GUI thread, which then handles what is queued; nothing runs while nothing comes.
    void Run(BApplication& app);

    // Has the GUI thread look at the application's queue soon; safe from any thread.
    void Wake();

private:
    void Drain();

    QObject* fContext;  // apart from other GUI work, so that flushing that never drains here
    BApplication* fApp = nullptr;  // GUI thread only
    std::atomic<bool> fWakePending{false};
    bool fDraining = false;  // GUI thread only
};

}  // namespace kit::qt
