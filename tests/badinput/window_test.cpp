// The window program on the kit's core, given every bad input of the table as a user gives it:
// a button, then the file panel's reply. Its answer is read where the user sees it: the value
// labels, the alerts and standard output.
#include <gtest/gtest.h>

#include <AppDefs.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>

#include "cases.h"
#include "file_bytes.h"
#include "port_variable.h"
#include "recording_backend.h"
#include "swcview.h"
#include "swcwindow.h"
#include "temp_dir.h"
#include "untouched.h"

namespace badinput {
namespace {

using testsupport::ReadText;

namespace fs = std::filesystem;

constexpr auto kPatience = std::chrono::seconds(120);
constexpr uint32 kSentinelCommand = 0x534e544c;  // 'SNTL'
constexpr uint32 kGateCommand = 0x47415445;      // 'GATE'

// Records like the tests' backend; removes a file when the upload shows its first progress step;
// in a child process also prints each alert on standard error, where the parent reads it.
class Backend : public testsupport::RecordingBackend {
public:
    void WindowTitleChanged(const BWindow* window, const std::string& title) override {
        RecordingBackend::WindowTitleChanged(window, title);
        if (!removeAtFirstBlock.empty() && title.rfind("Sending:", 0) == 0) {
            fs::remove_all(removeAtFirstBlock);
            removeAtFirstBlock.clear();
        }
        if (!cutAtFirstBlock.empty() && title.rfind("Sending:", 0) == 0) {
            CutShort(cutAtFirstBlock);
            cutAtFirstBlock.clear();
        }
    }

    std::string removeAtFirstBlock;  // set before the action; used on the window's thread
    std::string cutAtFirstBlock;     // the same
};

// A handler on the window's thread: the sentinel answers once everything before it was handled;
// the gate holds the window's thread until it is opened.
class Checkpoint : public BHandler {
public:
    void MessageReceived(BMessage* message) override {
        if (message->what == kGateCommand) {
            held.set_value();
            open.get_future().wait();
        } else {
            reached.set_value();
        }
    }
    std::promise<void> reached, held, open;
};

// Standard output, at the level of its descriptor, into a file until Finish.
class StdoutToFile {
public:
    explicit StdoutToFile(const std::string& path) : fPath(path) {
        std::fflush(stdout);
        fSaved = dup(STDOUT_FILENO);
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(file, STDOUT_FILENO);
        close(file);
    }
    ~StdoutToFile() { Finish(); }
    StdoutToFile(const StdoutToFile&) = delete;
    StdoutToFile& operator=(const StdoutToFile&) = delete;

    std::string Finish() {
        if (fSaved >= 0) {
            std::fflush(stdout);
            dup2(fSaved, STDOUT_FILENO);
            close(fSaved);
            fSaved = -1;
        }
        return ReadText(fPath);
    }

private:
    std::string fPath;
    int fSaved = -1;
};

// The panel's answer, as the user sees it.
struct Answer {
    std::vector<std::string> alerts;
    std::vector<alert_type> alertTypes;  // of each alert, in the same order
    std::vector<std::string> labels;     // the nine value labels, Format to Intro/Trainer
    std::string out;
    bool settled = false;  // the window handled everything within kPatience
};

// The window program's panel, shown on the kit's core, driven through its buttons and file panel.
class Panel {
public:
    explicit Panel(Backend& backend) : fBackend(backend) {
        fWindow->AddHandler(&fCheckpoint);
        fWindow->Show();
    }
    ~Panel() {
        fWindow->Lock();
        fWindow->RemoveHandler(&fCheckpoint);
        fWindow->Unlock();
        fWindow->Quit();
    }
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // Runs the case's action; false if the window did not settle in time.
    bool Act(const Case& badCase, const Scene& scene) {
        switch (badCase.action) {
            case Action::kInformation:
                fView->button2->Invoke();
                return Choose(badCase, scene);
            case Action::kTransfer:
                fBackend.removeAtFirstBlock =
                    badCase.removal == Removal::kAtFirstBlock ||
                            badCase.removal == Removal::kCopierFolderAtFirstBlock
                        ? scene.removed
                        : "";
                fBackend.cutAtFirstBlock =
                    badCase.removal == Removal::kCutShortAtFirstBlock ? scene.removed : "";
                fView->button1->Invoke();
                return Choose(badCase, scene);
            case Action::kUnlock:
                fView->button3->Invoke();
                return Settle();
            case Action::kRunCart:
                fView->button4->Invoke();
                return Settle();
        }
        return false;
    }

    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (BStringView* label :
             {fView->sview12, fView->sview13, fView->sview14, fView->sview15, fView->sview16,
              fView->sview17, fView->sview18, fView->sview19, fView->sview20}) {
            labels.emplace_back(label->Text());
        }
        return labels;
    }

private:
    // The user chooses once the file panel is on screen. A file removed after its choice goes
    // while the reply waits in the window's queue, behind the gate.
    bool Choose(const Case& badCase, const Scene& scene) {
        if (!Settle()) {
            return false;
        }
        const bool removeAfterChoice = badCase.removal == Removal::kAfterChoice;
        std::future<void> held = fCheckpoint.held.get_future();
        if (removeAfterChoice) {
            BMessage gate(kGateCommand);
            fWindow->PostMessage(&gate, &fCheckpoint);
            if (held.wait_for(kPatience) != std::future_status::ready) {
                return false;
            }
        }
        const bool chosen = fBackend.ChooseInFilePanel({scene.chosen});
        if (removeAfterChoice) {
            fs::remove(scene.removed);
            fCheckpoint.open.set_value();
        }
        return chosen && Settle();
    }

    bool Settle() {
        fCheckpoint.reached = std::promise<void>();
        std::future<void> reached = fCheckpoint.reached.get_future();
        BMessage last(kSentinelCommand);
        fWindow->PostMessage(&last, &fCheckpoint);
        return reached.wait_for(kPatience) == std::future_status::ready;
    }

    Backend& fBackend;
    SwcWindow* fWindow = new SwcWindow(kMainWindowFrame);
    SwcView* fView = fWindow->PanelView();
    Checkpoint fCheckpoint;
};

class OnTheWindow : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        folder = fs::canonical(inputs.Path()).string();
        scene = GetParam().make(folder);
        portPath = PortPath(GetParam().port, copier.Path().string());
        PreparePort(GetParam().port, copier.Path().string(), scene);
        if (GetParam().removal == Removal::kCopierFolderAtFirstBlock) {
            scene.removed = portPath;
        }
        port.emplace(PortValue(GetParam().port, copier.Path().string()));
        before = FolderState(folder);
    }
    void TearDown() override { port.reset(); }

    std::string Expanded(const std::string& text) const {
        return Expand(text, scene, folder, portPath);
    }
    std::vector<std::string> ExpandedAlerts() const {
        std::vector<std::string> alerts;
        for (const std::string& alert : GetParam().alerts) {
            alerts.push_back(Expanded(alert));
        }
        return alerts;
    }

    // Runs the case in this process.
    Answer Run() {
        Backend backend;
        Panel panel(backend);
        Answer answer;
        descriptorsBefore = OpenDescriptors();
        {
            StdoutToFile out(outputs.File("stdout"));
            answer.settled = panel.Act(GetParam(), scene);
            answer.out = out.Finish();
        }
        descriptorsAfter = OpenDescriptors();
        for (const kit::AlertState& alert : backend.Alerts()) {
            answer.alerts.push_back(alert.text);
            answer.alertTypes.push_back(alert.type);
        }
        answer.labels = panel.Labels();
        return answer;
    }

    testsupport::TempDir inputs, copier, outputs;
    std::optional<testsupport::ScopedPortVariable> port;  // names copier
    std::string folder, portPath;
    Scene scene;
    std::vector<EntryState> before;
    std::vector<std::string> descriptorsBefore, descriptorsAfter;
};

TEST_P(OnTheWindow, AnswersClearlyAndLosesNothing) {
    const Case& badCase = GetParam();
    const Answer answer = Run();
    EXPECT_EQ(descriptorsAfter, descriptorsBefore) << "a descriptor was left open";
    ASSERT_TRUE(answer.settled) << "the window did not finish the action";
    EXPECT_EQ(answer.alerts, ExpandedAlerts());
    // A Transfer refused before the port is opened stops the user with its reason.
    if (badCase.action == Action::kTransfer && !badCase.portOpened) {
        ASSERT_FALSE(answer.alertTypes.empty());
        EXPECT_EQ(answer.alertTypes.back(), B_STOP_ALERT) << answer.alerts.back();
    }
    const std::string message = Expanded(badCase.message);
    EXPECT_NE(answer.out.find(message), std::string::npos)
        << "standard output lacks: " << message << "\nit holds: " << answer.out;
    if (badCase.identified) {
        EXPECT_NE(answer.out.find("Velk "), std::string::npos) << answer.out;
        EXPECT_EQ(answer.out.find("Velk Error"), std::string::npos) << answer.out;
        ASSERT_EQ(answer.labels.size(), 9u);
        EXPECT_NE(answer.labels[0], "") << "no Format label";
        EXPECT_TRUE(answer.labels[2].ends_with(" Mbit")) << answer.labels[2];
        EXPECT_TRUE(answer.labels[7] == "Yes" || answer.labels[7] == "No") << answer.labels[7];
    } else {
        EXPECT_EQ(answer.labels, std::vector<std::string>(9)) << "labels of no identification";
    }

    ExpectLeftAsItWas(badCase, scene, folder, copier.Path().string(), before);
}

INSTANTIATE_TEST_SUITE_P(BadInput, OnTheWindow, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

}  // namespace
}  // namespace badinput
