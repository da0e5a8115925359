// The main window's own behaviour on the kit's core: closing it ends the application, and a
// message sent to the window itself changes nothing.
#include <gtest/gtest.h>

#include <Application.h>
#include <Messenger.h>

#include <future>
#include <thread>

#include "recording_backend.h"
#include "swcview.h"
#include "swcwindow.h"

namespace {

TEST(MainWindow, ClosingItEndsTheApplicationsRun) {
    testsupport::RecordingBackend backend;
    BApplication app("application/x-vnd.Dravlet");
    auto* window = new SwcWindow(kMainWindowFrame);
    window->Show();

    auto run = std::async(std::launch::async, [&app] { return app.Run(); });
    // What the close box does: ask the window to quit.
    BMessenger(window).SendMessage(B_QUIT_REQUESTED);

    ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(app.CountWindows(), 0);
}

// Handles the last message of a test, so the test knows the window got to it.
class Sentinel : public BHandler {
public:
    void MessageReceived(BMessage*) override { reached.set_value(); }
    std::promise<void> reached;
};

TEST(MainWindow, AMessageToTheWindowItselfIsDropped) {
    testsupport::RecordingBackend backend;
    auto* window = new SwcWindow(kMainWindowFrame);
    Sentinel sentinel;
    window->AddHandler(&sentinel);
    window->Show();
    is_transfer = true;

    // Sent to the panel, this would show the file panel and clear is_transfer.
    window->PostMessage(kInformationCommand);
    BMessage last(0x4c415354);  // 'LAST'
    window->PostMessage(&last, &sentinel);

    ASSERT_EQ(sentinel.reached.get_future().wait_for(std::chrono::seconds(20)),
              std::future_status::ready);
    EXPECT_TRUE(is_transfer);
    EXPECT_TRUE(backend.FilePanels().empty());
    window->Lock();
    window->RemoveHandler(&sentinel);
    window->Unlock();
    window->Quit();
}

}  // namespace
