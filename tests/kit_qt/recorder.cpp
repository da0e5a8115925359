/*
 * Logs what a window's thread does with its messages and lets another thread wait for it. A
 * message is first listed as started, then its action runs if it has one, and last a finished
 * record is added, so a test can tell a running handler from a completed one. One mutex and one
 * condition variable serve both lists; the action map is read without a lock.
 */
#include "recorder.h"

#include <Entry.h>

#include <algorithm>

#include "qt_test_support.h"

namespace kit_qt_test {

// Set during static initialisation, which runs on the thread that goes on to call main().
const std::thread::id kMainThread = std::this_thread::get_id();

RecorderView::RecorderView(BRect frame)
    : BView(frame, "recorder", B_FOLLOW_ALL_SIDES, B_WILL_DRAW) {}

void RecorderView::On(uint32 what, Action action) {
    fActions[what] = std::move(action);
}

void RecorderView::MessageReceived(BMessage* message) {
    Record record;
    record.what = message->what;
    record.start = Clock::now();
    record.onWindowThread = Window()->IsLooperThread();
    record.onMainThread = std::this_thread::get_id() == kMainThread;
    {
        // The lock is dropped before the action runs, so the script can read the records while a
        // handler is busy.
        std::lock_guard lock(fMutex);
        fStarted.push_back(message->what);
    }
    fChanged.notify_all();

    entry_ref ref;
    if (message->FindRef("refs", &ref) == B_OK) {
        record.refPath = ref.directory + "/" + ref.name;
    }
    const auto action = fActions.find(message->what);
    if (action != fActions.end()) {
        record.result = action->second(*this);
    }
    record.end = Clock::now();
    {
        std::lock_guard lock(fMutex);
        fRecords.push_back(record);
    }
    fChanged.notify_all();
}

bool RecorderView::WaitForRecords(size_t count) {
    std::unique_lock lock(fMutex);
    // Counts all records since the view was made, not just those added during the call.
    return fChanged.wait_for(lock, kPatience, [&] { return fRecords.size() >= count; });
}

std::vector<Record> RecorderView::Records() const {
    std::lock_guard lock(fMutex);
    return fRecords;
}

bool RecorderView::WaitForStart(uint32 what) {
    std::unique_lock lock(fMutex);
    return fChanged.wait_for(lock, kPatience, [&] {
        // Starts are never removed, so an earlier message with the same code satisfies this at
        // once.
        return std::find(fStarted.begin(), fStarted.end(), what) != fStarted.end();
    });
}

RecorderWindow::RecorderWindow(const std::vector<Command>& commands)
    : BWindow(BRect(100, 100, 499, 299), "Recorder", B_TITLED_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE),
      fRecorder(new RecorderView(Bounds())),
      fStatus(new BStringView(BRect(10, 170, 389, 189), "status", "")) {
    AddChild(fRecorder);
    float left = 10;
    for (const Command& command : commands) {
        // BRect edges are inclusive: left + 69 makes a button 70 wide, and the step of 75 leaves a
        // gap of 5. Starting at 10, five buttons fit the window's width of 400.
        auto* button = new BButton(BRect(left, 10, left + 69, 35), command.label, command.label,
                                   new BMessage(command.what));
        fRecorder->AddChild(button);
        button->SetTarget(fRecorder);
        left += 75;
    }
    fRecorder->AddChild(fStatus);
}

}  // namespace kit_qt_test
