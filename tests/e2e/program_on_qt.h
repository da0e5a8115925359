// The window program as its main builds it (the application, then the main window, shown), on
// real Qt widgets, driven as a user drives it: buttons clicked, a file typed into the file dialog
// and opened, the labels and the title read off the widgets, the copier's wire read off the
// simulated copier's files.
//
// Threads: the application's loop runs on the test's main thread (Qt's GUI thread), the window
// on its own looper thread, and the test's script on a helper thread.
#pragma once

#include <Application.h>
#include <Handler.h>

#include <gtest/gtest.h>

#include <QString>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "image_fixture.h"
#include "port_variable.h"

class SwcView;
class SwcWindow;
class QWidget;

namespace e2e {

using Bytes = std::vector<std::uint8_t>;

// Texts of the nine value labels, from "Format:" to "Intro/Trainer:".
using Labels = std::array<std::string, 9>;

// How long the window may take over one action before the test gives up: long enough for the
// slowest transfer of these tests on a loaded machine.
constexpr std::chrono::seconds kActionPatience{120};

// From the script's thread: waits until the condition holds; false after kActionPatience.
bool WaitLong(const std::function<bool()>& condition);

// A handler on the window's looper that answers the last message of a step, so that the test
// knows the window has handled everything posted before it.
class Sentinel : public BHandler {
public:
    void MessageReceived(BMessage* message) override;
    // Waits until the reply numbered number has come; false after patience.
    bool WaitFor(std::uint64_t number, std::chrono::milliseconds patience);

private:
    std::mutex fMutex;
    std::condition_variable fReached;
    std::uint64_t fLast = 0;
};

class ProgramOnQt : public testing::Test {
protected:
    // Every test has a simulated copier of its own, recording the driver's requests too.
    void SetUp() override;
    void TearDown() override;

    // Shows the window and runs the application; script runs on a helper thread once the
    // window's widget is on screen. Everything below is called from the script.
    void Run(const std::function<void()>& script);

    // The copier's options after its folder ("requests", "busy=K"); the next action opens it so.
    void UseCopier(const std::string& options);

    // Clicks the panel's button of that name ("button1" .. "button4").
    void Press(const char* button);
    // Waits for the file dialog, types the path into its file name box and clicks its Open
    // button, as the user would; then waits until the dialog has gone.
    void Choose(const std::string& path);
    // After the dialog was answered some other way: waits until it has gone and the file panel
    // has sent its reply (the choice of path) to the window.
    void WaitForTheReply(const std::string& path);
    // Waits until the window has handled every message posted to it so far. An alert that shows
    // meanwhile is a failure: its text is reported and the alert answered.
    void Settle(std::chrono::seconds patience = kActionPatience);

    Labels ValueLabels();
    // Which of the four buttons take presses, in their order.
    using Enabled = std::array<bool, 4>;
    static constexpr Enabled kAllEnabled = {true, true, true, true};
    static constexpr Enabled kNoneEnabled = {false, false, false, false};
    Enabled ButtonsEnabled();
    QString Title();
    bool DialogVisible();
    // Every title the window's widget has shown since the run began, in order.
    std::vector<QString> Titles();

    // The simulated copier's record of its last session (empty when there is none).
    Bytes CopierFile(const char* name) const;
    bool CopierWasOpened() const;
    // The path the panel view resolved the last choice to.
    std::string ImagePath();

    fixture::TempDir files;
    fixture::TempDir copier;
    std::optional<testsupport::ScopedPortVariable> port;  // names copier
    BApplication* app = nullptr;
    SwcWindow* window = nullptr;
    SwcView* panel = nullptr;

private:
    QWidget* Widget();
    // On the GUI thread: answers every alert on screen, reporting each as a failure.
    void AnswerAlerts();

    Sentinel sentinel;
    std::uint64_t posted = 0;
    std::vector<QString> titles;  // GUI thread only
};

}  // namespace e2e
