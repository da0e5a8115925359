// A headless backend for tests: it records what the program showed (alerts, window titles, file
// panels) and answers every alert with its first button, or the one a test names; a test answers a
// file panel through it as the panel's user would. Constructing one installs it; it puts back the
// backend it replaced when it goes.
#pragma once

#include <Handler.h>
#include <Looper.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "HeadlessBackend.h"

namespace testsupport {

class RecordingBackend : public kit::HeadlessBackend {
public:
    RecordingBackend() : fPrevious(&kit::CurrentBackend()) { kit::SetBackend(this); }
    ~RecordingBackend() override { kit::SetBackend(fPrevious); }

    RecordingBackend(const RecordingBackend&) = delete;
    RecordingBackend& operator=(const RecordingBackend&) = delete;

    int32 RunAlert(const kit::AlertState& alert) override {
        std::lock_guard lock(fMutex);
        fAlerts.push_back(alert);
        return fAnswer;
    }
    // Every later alert is answered with that button (the first, 0, until this is called).
    void AnswerAlertsWith(int32 button) {
        std::lock_guard lock(fMutex);
        fAnswer = button;
    }

    void WindowTitleChanged(const BWindow*, const std::string& title) override {
        std::lock_guard lock(fMutex);
        fTitles.push_back(title);
    }

    void FilePanelShown(const kit::FilePanelState& panel) override {
        std::lock_guard lock(fMutex);
        fFilePanels.push_back(panel);
    }

    std::vector<kit::AlertState> Alerts() const {
        std::lock_guard lock(fMutex);
        return fAlerts;
    }
    std::vector<std::string> Titles() const {
        std::lock_guard lock(fMutex);
        return fTitles;
    }
    std::vector<kit::FilePanelState> FilePanels() const {
        std::lock_guard lock(fMutex);
        return fFilePanels;
    }

    // The user's answer on the file panel shown last, posted as a peer posts it: a choice of
    // paths, or a cancel. Returns once the panel has handled it (and sent its reply); false when
    // no panel was shown or the panel did not get to the answer.
    bool ChooseInFilePanel(const std::vector<std::string>& paths) const {
        return AnswerFilePanel(kit::FilePanelChoice(paths));
    }
    bool CancelFilePanel() const { return AnswerFilePanel(BMessage(kit::kFilePanelCancelled)); }

private:
    // Answers the message sent after the panel's answer: the looper handles its messages in
    // order, so the answer was handled by then.
    class AnswerSentinel : public BHandler {
    public:
        void MessageReceived(BMessage*) override { reached.set_value(); }
        std::promise<void> reached;
    };

    bool AnswerFilePanel(const BMessage& answer) const {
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
        constexpr uint32 kAnswered = 0x414e5344;  // 'ANSD'
        const BMessage last(kAnswered);
        const bool answered =
            panel.SendMessage(&answer) == B_OK && looper->PostMessage(&last, &sentinel) == B_OK &&
            reached.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
        looper->RemoveHandler(&sentinel);
        return answered;
    }

    kit::Backend* fPrevious;
    mutable std::mutex fMutex;
    std::vector<kit::AlertState> fAlerts;
    std::vector<std::string> fTitles;
    std::vector<kit::FilePanelState> fFilePanels;
    int32 fAnswer = 0;
};

}  // namespace testsupport
