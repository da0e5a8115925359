#include "ApplicationPump.h"

#include "QueuedCall.h"

#include <Application.h>

#include <QApplication>
#include <QCoreApplication>
#include <QObject>

namespace kit::qt {

// The context is never deleted: a window may post to the application while the process ends.
ApplicationPump::ApplicationPump() : fContext(new QObject) {}

void ApplicationPump::Run(BApplication& app) {
    fApp = &app;
    app.SetWakeHook([this] { Wake(); });
    Wake();  // for what was posted before the loop started
    QApplication::exec();
    app.SetWakeHook(nullptr);
    fApp = nullptr;
    QCoreApplication::removePostedEvents(fContext);
    fWakePending = false;
}

void ApplicationPump::Wake() {
    // One queued drain at a time: it handles everything posted until it starts.
    if (!fWakePending.exchange(true)) {
        QueueCall(fContext, [this] { Drain(); });
    }
}

void ApplicationPump::Drain() {
    fWakePending = false;
    // A handler that waits in a nested event loop (an alert) must not have its looper's
    // messages handled underneath it: the drain it runs in takes them once it returns.
    if (fApp == nullptr || fDraining) {
        return;
    }
    fDraining = true;
    const bool running = fApp->DispatchPending();
    fDraining = false;
    if (!running) {
        QCoreApplication::exit(0);
    }
}

}  // namespace kit::qt
