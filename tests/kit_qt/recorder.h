// A test window whose one view records every message its handler gets, on which thread, and
// when; buttons and actions let a test start work on the window's thread.
#pragma once

#include <Button.h>
#include <StringView.h>
#include <View.h>
#include <Window.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kit_qt_test {

using Clock = std::chrono::steady_clock;

struct Record {
    uint32 what = 0;
    bool onWindowThread = false;  // the window's own looper thread
    bool onMainThread = false;    // the test's main thread, which is Qt's GUI thread
    Clock::time_point start;
    Clock::time_point end;
    int32 result = 0;     // what the message's action returned
    std::string refPath;  // the entry under "refs", as directory/name
};

class RecorderView : public BView {
public:
    using Action = std::function<int32(RecorderView&)>;

    explicit RecorderView(BRect frame);

    // Before the window is shown: what to do on the window's thread when a message comes.
    void On(uint32 what, Action action);

    void MessageReceived(BMessage* message) override;

    // Waits until at least count messages were handled; false after kPatience.
    bool WaitForRecords(size_t count);
    std::vector<Record> Records() const;
    // Waits until a handler has started on that message; false after kPatience.
    bool WaitForStart(uint32 what);

private:
    std::map<uint32, Action> fActions;
    mutable std::mutex fMutex;
    std::condition_variable fChanged;
    std::vector<Record> fRecords;
    std::vector<uint32> fStarted;
};

// A window like the program's (fixed size, not zoomable) holding a recorder view with a button
// per command, each named after its command's label and aimed at the recorder, and a label
// "status".
class RecorderWindow : public BWindow {
public:
    struct Command {
        const char* label;
        uint32 what;
    };

    explicit RecorderWindow(const std::vector<Command>& commands);

    RecorderView* Recorder() const { return fRecorder; }
    BStringView* Status() const { return fStatus; }

private:
    RecorderView* fRecorder;
    BStringView* fStatus;
};

// The thread the test started on: Qt's GUI thread.
extern const std::thread::id kMainThread;

}  // namespace kit_qt_test
