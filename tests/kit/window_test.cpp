// Windows on the kit's core: controls invoked through the window's queue, pulses, alerts.
#include <gtest/gtest.h>

#include <Alert.h>
#include <AppDefs.h>
#include <Button.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "KitBackend.h"

namespace {

// Posts messages to real windows and checks what their views receive on the windows' own threads.
// The views note counts, refs and thread ids in members and then fulfil a promise, and the test
// waits for the future before it reads the members that are not atomic. The message kLast goes out
// after the others, so its arrival shows that those before it have been handled. Pulses are simply
// counted while the test sleeps, and the alert needs no window at all.
constexpr uint32 kPressed = 0x50525353;  // 'PRSS'
constexpr uint32 kLast = 0x4c415354;     // 'LAST'

class Target : public BView {
public:
    Target() : BView(BRect(0, 0, 9, 9), "target", B_FOLLOW_NONE, 0) {}
    void MessageReceived(BMessage* message) override {
        if (message->what == kPressed) {
            // Stored before the promise is fulfilled, so the waiting test sees the finished id.
            thread = std::this_thread::get_id();
            // A promise can be fulfilled once; a second set_value would throw. Further presses are
            // therefore just counted, and the test's check for exactly 1 can report them.
            if (++presses == 1) {
                pressed.set_value();
            }
        } else if (message->what == kLast) {
            last.set_value();
        }
    }
    std::atomic<int> presses{0};
    std::thread::id thread;
    std::promise<void> pressed, last;
};

TEST(Window, AClickPostedByAPeerInvokesTheControlOnTheWindowsThread) {
    auto* window = new BWindow(BRect(0, 0, 99, 99), "test", B_TITLED_WINDOW, 0);
    auto* target = new Target;
    auto* button = new BButton(BRect(10, 10, 50, 30), "button", "Press", new BMessage(kPressed));
    window->AddChild(target);
    window->AddChild(button);
    // Sends the press to the view, whose MessageReceived counts it.
    button->SetTarget(target);
    window->Show();

    // What a peer posts through the window's messenger.
    const BMessenger peer(window);
    BMessage click(kit::kInvokeControl);
    // AddPointer takes an untyped address, so the cast fixes which one is sent: that of the
    // button's BView part, the type the window has to compare it with.
    click.AddPointer("source", static_cast<const BView*>(button));
    ASSERT_EQ(peer.SendMessage(&click), B_OK);
    // A pointer that is not one of the window's controls is ignored.
    BMessage stray(kit::kInvokeControl);
    // A readable address that belongs to no view, so the window has to look it up among its
    // controls before using it.
    int notAView = 0;
    stray.AddPointer("source", &notAView);
    ASSERT_EQ(peer.SendMessage(&stray), B_OK);
    ASSERT_EQ(target->pressed.get_future().wait_for(std::chrono::seconds(20)),
              std::future_status::ready);
    // The press came after the stray click was handled; one more message lets any second press in.
    BMessage last(kLast);
    window->PostMessage(&last, target);
    target->last.get_future().wait();
    EXPECT_EQ(target->presses.load(), 1);
    EXPECT_NE(target->thread, std::this_thread::get_id());
    window->Quit();
    // The messenger outlives the window. Sending through it afterwards reports an error, while the
    // pointers to the window and its views must not be used any more.
    EXPECT_EQ(peer.SendMessage(&click), B_BAD_PORT_ID);
}

// Takes what is dropped on it; any other message goes to its parent view.
class DropTarget : public BView {
public:
    DropTarget() : BView(BRect(0, 0, 99, 99), "drop target", B_FOLLOW_NONE, 0) {}
    void MessageReceived(BMessage* message) override {
        if (message->what == B_SIMPLE_DATA) {
            entry_ref ref;
            // Takes the refs by index until FindRef fails after the last one, which keeps them in
            // the order in which they were added.
            for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; ++i) {
                refs.push_back(ref);
            }
            fields = message->CountFields();
            thread = std::this_thread::get_id();
        } else if (message->what == kLast) {
            last.set_value();
        } else {
            BView::MessageReceived(message);
        }
    }
    std::vector<entry_ref> refs;
    int32 fields = 0;
    std::thread::id thread;
    std::promise<void> last;
};

TEST(Window, FilesDroppedOnALabelReachTheViewThatHoldsItAsSimpleData) {
    auto* window = new BWindow(BRect(0, 0, 99, 99), "test", B_TITLED_WINDOW, 0);
    auto* target = new DropTarget;
    auto* label = new BView(BRect(5, 5, 50, 20), "label", B_FOLLOW_NONE, 0);
    window->AddChild(target);
    target->AddChild(label);
    window->Show();

    const entry_ref first("/tmp", "a.smc"), second("/tmp", "b.sfc");
    BMessage drop(kit::kDropped);
    // The source is the label, a plain BView that does not handle the drop, so the entries are
    // recorded only if the message is passed on to its parent.
    drop.AddPointer("source", static_cast<const BView*>(label));
    drop.AddRef("refs", &first);
    drop.AddRef("refs", &second);
    ASSERT_EQ(BMessenger(window).SendMessage(&drop), B_OK);
    BMessage last(kLast);
    window->PostMessage(&last, target);
    ASSERT_EQ(target->last.get_future().wait_for(std::chrono::seconds(20)),
              std::future_status::ready);

    EXPECT_EQ(target->refs, (std::vector<entry_ref>{first, second}));
    // The peer's message held one pointer and two refs; a count of 2 is the refs without the
    // pointer.
    EXPECT_EQ(target->fields, 2) << "the entries only, nothing of the peer's";
    EXPECT_NE(target->thread, std::this_thread::get_id());
    window->Quit();
}

class Pulsing : public BView {
public:
    Pulsing() : BView(BRect(0, 0, 9, 9), "pulsing", B_FOLLOW_NONE, B_PULSE_NEEDED) {}
    void Pulse() override {
        ++pulses;
        // Counts the violation instead of checking it here, so the test thread can report the
        // total.
        if (!Window()->IsLocked()) {
            ++unlocked;
        }
    }
    std::atomic<int> pulses{0};
    std::atomic<int> unlocked{0};
};

TEST(Window, PulsesComeWithTheWindowLockedAndNoFasterThanTheKitsBoundWhateverTheRateAskedFor) {
    auto* window = new BWindow(BRect(0, 0, 99, 99), "test", B_TITLED_WINDOW, 0);
    auto* view = new Pulsing;
    window->AddChild(view);
    window->SetPulseRate(100);  // microseconds: 10,000 a second if taken at its word
    window->Show();
    snooze(1000000);
    // Both counts are copied before Quit, because the view goes away with its window.
    const int pulses = view->pulses.load();
    const int unlocked = view->unlocked.load();
    window->Quit();
    EXPECT_GE(pulses, 1);
    // The sleep lasts 1,000,000 microseconds, so this is the number of shortest intervals that fit
    // into it, plus one for a pulse at the very start.
    EXPECT_LE(pulses, 1000000 / BWindow::kMinimumPulseRate + 1);
    EXPECT_EQ(unlocked, 0) << "a pulse runs with the window locked";
}

TEST(Alert, GoReturnsTheAnswerAndTheHeadlessBackendAnswersWithTheFirstButton) {
    testing::internal::CaptureStderr();
    // A BAlert deletes itself when Go is done, so it is made with new and not kept.
    const int32 answer = (new BAlert("Title", "Something to say.", "OK", "Cancel", nullptr))->Go();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Something to say.\n");
}

}  // namespace
