// Hands work to Qt's GUI thread, which is the only thread that may touch a widget.
#pragma once

#include <functional>

class QObject;

namespace kit::qt {

class GuiThread {
public:
    // Made on the GUI thread once the QApplication exists; lives as long as the process.
    GuiThread();

    GuiThread(const GuiThread&) = delete;
    GuiThread& operator=(const GuiThread&) = delete;

    bool IsCurrent() const;

    // Runs work on the GUI thread after everything handed over before it. From another thread the
    // work is queued and Run returns at once; on the GUI thread the backlog is run first, then
    // the work, before Run returns.
    void Run(std::function<void()> work);

private:
    QObject* fContext;  // lives in the GUI thread; queued work is delivered through it
};

}  // namespace kit::qt
