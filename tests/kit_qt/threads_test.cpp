// Threads of the Qt peers: input reaches the window's own thread; a busy window blocks only that
// thread, so the GUI thread keeps turning, changes show at once and presses wait their turn.
#include <gtest/gtest.h>

#include <OS.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gui_ticks.h"
#include "qt_test_support.h"
#include "recorder.h"

namespace {

using namespace kit_qt_test;

constexpr const char* kSignature = "application/x-vnd.Dravlet-kit-test";

enum : uint32 {
    kSlow = 0x534c4f57,      // 'SLOW'
    kFirst = 0x46495253,     // 'FIRS'
    kSecond = 0x5345434e,    // 'SECN'
    kThird = 0x54484952,     // 'THIR'
    kProgress = 0x50524f47,  // 'PROG'
};

class ThreadsOnQt : public testing::Test {
protected:
    void SetUp() override { app = std::make_unique<BApplication>(kSignature); }

    // Shows the window and runs the application with the script, once the window is on screen.
    void Run(RecorderWindow* window, const std::function<void()>& script) {
        window->Show();
        RunWithScript(*app, [&] {
            ASSERT_TRUE(WaitOnGui([&] { return WidgetOf(window) != nullptr; }));
            script();
        });
    }

    std::unique_ptr<BApplication> app;
};

TEST_F(ThreadsOnQt, ClickReachesTheTargetHandlerOnTheWindowsThread) {
    auto* window = new RecorderWindow({{"first", kFirst}});
    RecorderView* recorder = window->Recorder();
    Run(window, [&] {
        Click(window, "first");
        ASSERT_TRUE(recorder->WaitForRecords(1));
        const Record record = recorder->Records().front();
        EXPECT_EQ(record.what, kFirst);
        EXPECT_TRUE(record.onWindowThread);
        EXPECT_FALSE(record.onMainThread);
    });
}

TEST_F(ThreadsOnQt, PressesDuringABusyHandlerWaitTheirTurnWhileTheGuiThreadKeepsTurning) {
    auto* window = new RecorderWindow(
        {{"slow", kSlow}, {"first", kFirst}, {"second", kSecond}, {"third", kThird}});
    RecorderView* recorder = window->Recorder();
    recorder->On(kSlow, [](RecorderView&) {
        snooze(2000000);
        return 0;
    });
    Run(window, [&] {
        kit_qt_test::GuiTicks ticks;
        OnGui([&] { ticks.Start(); });
        Click(window, "slow");
        ASSERT_TRUE(recorder->WaitForStart(kSlow));
        for (const char* name : {"first", "second", "third"}) {
            Click(window, name);
        }
        EXPECT_TRUE(recorder->Records().empty()) << "the presses came while the handler ran";

        ASSERT_TRUE(recorder->WaitForRecords(4));
        const auto records = recorder->Records();
        // Until the loop has ticked once after the busy handler ended, its lateness is unknown.
        ASSERT_TRUE(WaitOnGui([&] { return ticks.Ticks().back() > records.front().end; }));
        OnGui([&] { ticks.Stop(); });

        std::vector<uint32> order;
        for (const Record& record : records) {
            order.push_back(record.what);
            EXPECT_TRUE(record.onWindowThread);
        }
        EXPECT_EQ(order, (std::vector<uint32>{kSlow, kFirst, kSecond, kThird}));
        EXPECT_GE(records[1].start, records[0].end);
        // A blocked GUI thread would show one gap of the whole two seconds.
        EXPECT_LT(ticks.LongestGap(), std::chrono::milliseconds(250));
        EXPECT_LE(ticks.Ticks().front(), records[0].start);
    });
}

TEST_F(ThreadsOnQt, TitleAndTextSetOnTheWindowsThreadShowWhileItsHandlerStillRuns) {
    auto* window = new RecorderWindow({{"progress", kProgress}});
    RecorderView* recorder = window->Recorder();
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    recorder->On(kProgress, [&](RecorderView& view) {
        view.Window()->SetTitle("Block 3 of 8");
        static_cast<RecorderWindow*>(view.Window())->Status()->SetText("Sending & checking");
        std::unique_lock lock(mutex);
        released.wait_for(lock, kPatience, [&] { return release; });
        return 0;
    });
    Run(window, [&] {
        Click(window, "progress");
        EXPECT_TRUE(WaitOnGui([&] {
            auto* status = WidgetOf(window)->findChild<QLabel*>("status");
            return WidgetOf(window)->windowTitle() == "Block 3 of 8" && status != nullptr &&
                   status->text() == "Sending & checking";
        }));
        EXPECT_TRUE(recorder->Records().empty()) << "the handler is still running";
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        EXPECT_TRUE(recorder->WaitForRecords(1));
    });
}

}  // namespace
