#include "GuiThread.h"

#include "QueuedCall.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

namespace kit::qt {

// The context is never deleted: work may still be handed over while the process ends.
GuiThread::GuiThread() : fContext(new QObject) {}

bool GuiThread::IsCurrent() const {
    return QThread::currentThread() == fContext->thread();
}

void GuiThread::Run(std::function<void()> work) {
    if (IsCurrent()) {
        // Queued work is delivered as meta-call events to the context; running them first keeps
        // every change in the order in which the kit made it.
        QCoreApplication::sendPostedEvents(fContext, QEvent::MetaCall);
        work();
        return;
    }
    QueueCall(fContext, std::move(work));
}

}  // namespace kit::qt
