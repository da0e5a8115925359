/*
 * Lets a test script on a helper thread work with widgets that belong to the GUI thread. The main
 * thread stays in the application's loop, a step reaches it as a queued call, and the script
 * sleeps until that call has finished. Clicks and GUI conditions take the same route, so they need
 * a running loop and a caller that is not the GUI thread itself.
 */
#include "qt_test_support.h"

#include <AppDefs.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "QueuedCall.h"

namespace kit_qt_test {

void RunWithScript(BApplication& app, const std::function<void()>& script) {
    std::thread driver([&] {
        script();
        app.PostMessage(B_QUIT_REQUESTED);
    });
    app.Run();
    driver.join();
}

void OnGui(const std::function<void()>& work) {
    struct Call {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };
    // Shared with the queued call, so the mutex outlives this function's return while the GUI
    // thread is still unlocking it.
    auto call = std::make_shared<Call>();
    kit::qt::QueueCall(QCoreApplication::instance(), [call, work] {
        work();
        std::lock_guard lock(call->mutex);
        call->done = true;
        call->finished.notify_all();
    });
    std::unique_lock lock(call->mutex);
    // Checking done also covers work that finished before the wait began, whose notification
    // nobody heard.
    if (!call->finished.wait_for(lock, kPatience, [&] { return call->done; })) {
        // The work still refers to the caller's variables: no way to go on safely.
        std::fprintf(stderr, "The GUI thread did not run a step within %lld s: it is blocked.\n",
                     static_cast<long long>(kPatience.count()));
        std::abort();
    }
}

bool WaitOnGui(const std::function<bool()>& condition) {
    return WaitFor([&] {
        bool holds = false;
        OnGui([&] { holds = condition(); });
        return holds;
    });
}

bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The condition is tried at least once, and the deadline is looked at only between tries.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

kit::qt::QtBackend& Backend() {
    return kit::qt::TheQtBackend();
}

QWidget* WidgetOf(const BWindow* window) {
    return Backend().WindowWidget(window);
}

void Click(const BWindow* window, const char* name) {
    OnGui([&] {
        QWidget* widget = WidgetOf(window);
        auto* button = widget != nullptr ? widget->findChild<QPushButton*>(name) : nullptr;
        // A failed ASSERT leaves only this lambda: the failure is recorded, but the script after
        // Click() goes on.
        ASSERT_NE(button, nullptr) << name;
        button->click();
    });
}

}  // namespace kit_qt_test
