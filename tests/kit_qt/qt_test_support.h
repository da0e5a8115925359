// Driving the Qt peers from a test: the application's loop runs on the test's main thread (Qt's
// GUI thread) while the test's script runs on a helper thread, as a program's window threads do.
#pragma once

#include <Application.h>

#include <chrono>
#include <functional>

#include "QtBackend.h"

class QWidget;

namespace kit_qt_test {

// How long a step may take before the test gives up on it.
constexpr std::chrono::seconds kPatience{10};

// Runs the application's loop on this thread while script runs on a helper thread; once the
// script returns, the application is asked to quit (if it has not ended already).
void RunWithScript(BApplication& app, const std::function<void()>& script);

// From the script's thread: runs work on the GUI thread and waits for it to finish.
void OnGui(const std::function<void()>& work);

// From the script's thread: waits until the condition, checked on the GUI thread, holds; false
// if it still does not after kPatience.
bool WaitOnGui(const std::function<bool()>& condition);

// Waits on the calling thread, which is not the GUI thread, until the condition holds; false if
// it still does not after kPatience.
bool WaitFor(const std::function<bool()>& condition);

kit::qt::QtBackend& Backend();

// On the GUI thread: the widget that shows the window, once it is shown.
QWidget* WidgetOf(const BWindow* window);

// From the script's thread: clicks the window's button of that name, as the user would.
void Click(const BWindow* window, const char* name);

}  // namespace kit_qt_test
