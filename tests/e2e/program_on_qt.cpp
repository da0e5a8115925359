/*
 * Lets a test script act as a user of the window program while the application loop, the window's
 * looper and the script each run on a thread of their own. SetUp builds the copier setting, the
 * application and the window; Run shows the window and starts the script, which presses buttons,
 * answers the dialog, calls Settle and then reads results. Widgets are read inside OnGui, and
 * values come back through variables its lambdas capture by reference. Settle ties the threads
 * together with numbered messages to a Sentinel, so labels, titles and copier files are best read
 * after it.
 */
#include "program_on_qt.h"

#include <Message.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "qt_test_support.h"
#include "swcview.h"
#include "swcwindow.h"

namespace e2e {

namespace {

namespace fs = std::filesystem;

// The program's signature; APP_SIG is defined beside its main, which a test cannot link.
constexpr const char* kSignature = "application/x-vnd.Dravlet";

// The sentinel does not look at the command: it reads just the number field of whatever is
// addressed to it.
constexpr uint32 kSentinelCommand = 0x534e544c;  // 'SNTL'
constexpr const char* kSentinelNumber = "number";

// Object names of the label widgets. Index i here fills index i of Labels, so both must keep the
// same length and order.
constexpr const char* kValueLabels[] = {"sview12", "sview13", "sview14", "sview15", "sview16",
                                        "sview17", "sview18", "sview19", "sview20"};

}  // namespace

// Polls on the calling thread. The condition is tested before the deadline, so it gets one more
// try after the last sleep.
bool WaitLong(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kActionPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void Sentinel::MessageReceived(BMessage* message) {
    // Settle numbers its messages from 1, so a 0 left here satisfies none of its waits.
    int32 number = 0;
    message->FindInt32(kSentinelNumber, &number);
    std::lock_guard lock(fMutex);
    fLast = static_cast<std::uint64_t>(number);
    fReached.notify_all();
}

// The number is kept, so an answer that comes before the wait begins is not lost. Comparing with
// >= lets a later answer stand for earlier ones: with fLast at 4, waiting for 3 returns at once.
bool Sentinel::WaitFor(std::uint64_t number, std::chrono::milliseconds patience) {
    std::unique_lock lock(fMutex);
    return fReached.wait_for(lock, patience, [&] { return fLast >= number; });
}

void ProgramOnQt::SetUp() {
    UseCopier("requests");
    // What SwcApp's constructor does.
    app = new BApplication(kSignature);
    window = new SwcWindow(kMainWindowFrame);
    panel = window->PanelView();
    // A message can be posted to a handler only if it belongs to that looper, so this has to
    // precede the first Settle.
    window->AddHandler(&sentinel);
}

void ProgramOnQt::TearDown() {
    delete app;
    port.reset();
}

// Replaces the options rather than adding to them: after UseCopier("busy=600") the "requests" that
// SetUp asked for is gone, and with it the log that CopierWasOpened looks for. A folder /tmp/c and
// "requests" give "sim:/tmp/c,requests".
void ProgramOnQt::UseCopier(const std::string& options) {
    port.reset();
    port.emplace("sim:" + copier.Path().string() + "," + options);
}

void ProgramOnQt::Run(const std::function<void()>& script) {
    window->Show();
    kit_qt_test::RunWithScript(*app, [&] {
        ASSERT_TRUE(kit_qt_test::WaitOnGui([&] { return Widget() != nullptr; }))
            << "the main window never came on screen";
        kit_qt_test::OnGui([&] {
            // The present title is stored and the signal connected in one call on the GUI thread,
            // so no change can slip in between the two.
            titles.push_back(Widget()->windowTitle());
            QObject::connect(Widget(), &QWidget::windowTitleChanged,
                             [this](const QString& title) { titles.push_back(title); });
        });
        script();
    });
}

QWidget* ProgramOnQt::Widget() {
    return kit_qt_test::WidgetOf(window);
}

void ProgramOnQt::Press(const char* button) {
    kit_qt_test::Click(window, button);
}

bool ProgramOnQt::DialogVisible() {
    bool visible = false;
    kit_qt_test::OnGui([&] {
        QFileDialog* dialog = kit_qt_test::Backend().FilePanelDialog(panel->filepanel);
        visible = dialog != nullptr && dialog->isVisible();
    });
    return visible;
}

void ProgramOnQt::Choose(const std::string& path) {
    ASSERT_TRUE(kit_qt_test::WaitFor([&] { return DialogVisible(); }))
        << "the file dialog did not open";
    kit_qt_test::OnGui([&] {
        QFileDialog* dialog = kit_qt_test::Backend().FilePanelDialog(panel->filepanel);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(name, nullptr) << "the file dialog has no file name box";
        ASSERT_NE(buttons, nullptr) << "the file dialog has no buttons";
        QPushButton* open = buttons->button(QDialogButtonBox::Open);
        ASSERT_NE(open, nullptr) << "the file dialog has no Open button";
        name->setText(QString::fromStdString(path));
        // Qt's dialog enables Open according to the name typed, so this check follows setText. A
        // click on a disabled button does nothing, and would show up later as a dialog that stayed
        // open.
        ASSERT_TRUE(open->isEnabled()) << "Open is not enabled for " << path;
        open->click();
    });
    WaitForTheReply(path);
}

void ProgramOnQt::WaitForTheReply(const std::string& path) {
    EXPECT_TRUE(kit_qt_test::WaitFor([&] { return !DialogVisible(); }))
        << "the file dialog stayed open after the choice of " << path;
    // The panel's own looper sends the reply, then hides the panel: a Settle from here on waits
    // for the reply's handling too.
    EXPECT_TRUE(kit_qt_test::WaitFor([&] { return !panel->filepanel->IsShowing(); }))
        << "the file panel did not reply to the choice of " << path;
}

void ProgramOnQt::Settle(std::chrono::seconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // A click reaches the window as the button's invocation, which then posts the button's
    // message to the panel view behind everything queued meanwhile: the second round waits for
    // what the first one's messages posted.
    for (int round = 0; round < 2; ++round) {
        BMessage last(kSentinelCommand);
        // The first Settle posts 1 and 2, the next one 3 and 4; a number is not used twice within
        // a test.
        last.AddInt32(kSentinelNumber, static_cast<int32>(++posted));
        ASSERT_EQ(window->PostMessage(&last, &sentinel), B_OK);
        // Waiting in slices of 200 ms gives the script a chance to answer an alert that holds up
        // the window. Both rounds share the one deadline.
        while (!sentinel.WaitFor(posted, std::chrono::milliseconds(200))) {
            kit_qt_test::OnGui([&] { AnswerAlerts(); });
            ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                << "the window did not finish its work within " << patience.count() << " s";
        }
    }
    // Changes the window made are queued to the GUI thread in order; let them all show.
    kit_qt_test::OnGui([] {});
}

void ProgramOnQt::AnswerAlerts() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible()) {
            // ADD_FAILURE does not return, so the alert is still accepted and the other widgets
            // are still looked at.
            ADD_FAILURE() << "the program showed an alert: " << box->text().toStdString();
            box->accept();
        }
    }
}

Labels ProgramOnQt::ValueLabels() {
    Labels labels;
    kit_qt_test::OnGui([&] {
        for (size_t i = 0; i < labels.size(); ++i) {
            auto* label = Widget()->findChild<QLabel*>(kValueLabels[i]);
            // A failed ASSERT leaves only the lambda: this label and those after it are then
            // returned as empty strings.
            ASSERT_NE(label, nullptr) << kValueLabels[i];
            labels[i] = label->text().toStdString();
        }
    });
    return labels;
}

ProgramOnQt::Enabled ProgramOnQt::ButtonsEnabled() {
    Enabled enabled{};
    kit_qt_test::OnGui([&] {
        const char* const names[] = {"button1", "button2", "button3", "button4"};
        for (size_t i = 0; i < enabled.size(); ++i) {
            auto* button = Widget()->findChild<QPushButton*>(names[i]);
            ASSERT_NE(button, nullptr) << names[i];
            enabled[i] = button->isEnabled();
        }
    });
    return enabled;
}

QString ProgramOnQt::Title() {
    QString title;
    kit_qt_test::OnGui([&] { title = Widget()->windowTitle(); });
    return title;
}

std::vector<QString> ProgramOnQt::Titles() {
    std::vector<QString> seen;
    // The copy is made on the GUI thread, where titles grows, so the vector needs no lock.
    kit_qt_test::OnGui([&] { seen = titles; });
    return seen;
}

Bytes ProgramOnQt::CopierFile(const char* name) const {
    std::ifstream in(copier.Path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ProgramOnQt::CopierWasOpened() const {
    return fs::exists(copier.Path() / "requests.log");
}

std::string ProgramOnQt::ImagePath() {
    // The window is idle after Settle: its lock is free to take.
    window->Lock();
    // Path() is null until a path has been set. The text is copied under the lock because the
    // pointer belongs to the panel's own object.
    const std::string path = panel->imagepath.Path() != nullptr ? panel->imagepath.Path() : "";
    window->Unlock();
    return path;
}

}  // namespace e2e
