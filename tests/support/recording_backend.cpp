/*
 * Delivers a test's answer to the file panel shown last and blocks until that panel's looper has
 * handled it. The public calls only build the message; the shared helper finds the looper, sends
 * the answer and waits for a second message queued behind it.
 */
#include "recording_backend.h"

#include <Handler.h>
#include <Looper.h>

#include <chrono>
#include <future>

namespace testsupport {

namespace {

constexpr uint32 kAnswered = 0x414e5344;  // 'ANSD'
constexpr std::chrono::seconds kPatience{60};

// Answers the message sent after the panel's answer: the looper handles its messages in order, so
// the answer was handled by then.
class AnswerSentinel : public BHandler {
public:
    void MessageReceived(BMessage*) override { reached.set_value(); }
    std::promise<void> reached;
};

}  // namespace

bool RecordingBackend::ChooseInFilePanel(const std::vector<std::string>& paths) const {
    return AnswerFilePanel(kit::FilePanelChoice(paths));
}

bool RecordingBackend::CancelFilePanel() const {
    return AnswerFilePanel(BMessage(kit::kFilePanelCancelled));
}

bool RecordingBackend::AnswerFilePanel(const BMessage& answer) const {
    // Works on a copy, so the wait below does not hold the mutex that the recording callbacks
    // take.
    const std::vector<kit::FilePanelState> shown = FilePanels();
    if (shown.empty()) {
        return false;
    }
    const BMessenger& panel = shown.back().messenger;
    BLooper* looper = nullptr;
    panel.Target(&looper);
    if (looper == nullptr) {
        return false;
    }
    AnswerSentinel sentinel;
    std::future<void> reached = sentinel.reached.get_future();
    looper->AddHandler(&sentinel);
    BMessage last(kAnswered);
    // Each step runs only if the one before succeeded, so a refused message fails at once instead
    // of waiting 60 seconds.
    const bool answered = panel.SendMessage(&answer) == B_OK &&
                          looper->PostMessage(&last, &sentinel) == B_OK &&
                          reached.wait_for(kPatience) == std::future_status::ready;
    looper->RemoveHandler(&sentinel);
    return answered;
}

}  // namespace testsupport
