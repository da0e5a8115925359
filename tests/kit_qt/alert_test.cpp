// Alerts on Qt: a modal message box that blocks the asking thread until it is answered.
#include <gtest/gtest.h>

#include <Alert.h>
#include <AppDefs.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "qt_test_support.h"
#include "recorder.h"

namespace {

using namespace kit_qt_test;

// Shows alerts as real message boxes and checks what Go returns to the thread that asked. In the
// tests with a window, a handler on the window's thread calls Go while a script run next to the
// application clicks the window's button, waits until ShownAlert finds the box and then answers it
// or makes the application quit. In the tests on the GUI thread, Go itself blocks that thread, so
// the answer is queued beforehand with a timer. MakeAlert builds most of the alerts from an
// AlertCase, and ButtonsInRow ties button indexes to positions on screen.
constexpr const char* kSignature = "application/x-vnd.Dravlet-kit-test";
constexpr uint32 kAsk = 0x41534b20;  // 'ASK '
constexpr const char* kTitle = "Dravlet";
// The tags and the ampersand would change or vanish if the box took the text for markup, so
// comparing it also checks that it is shown literally.
constexpr const char* kText = "The image is shorter than its header says <b>& more</b>.";

// On the GUI thread: the message box on screen, if there is one.
QMessageBox* ShownAlert() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The visibility check skips a box that exists but is not on screen, such as one not yet
        // shown or already answered.
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// The text as the user reads it: without the invisible word joiners that keep words whole.
std::string Visible(const QString& text) {
    // QString::remove changes the string it is called on, so it works on a copy.
    return QString(text).remove(QChar(0x2060)).toStdString();
}

// Where the text breaks when it is wrapped at width in font: the index of each line's start.
std::vector<qsizetype> LineStarts(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    std::vector<qsizetype> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text this line takes, so it has to be set before the next
        // createLine, which continues where this line ended.
        line.setLineWidth(width);
        starts.push_back(line.textStart());
    }
    layout.endLayout();
    return starts;
}

// Whether every line of the wrapped text begins after a space (or at the text's start).
bool BreaksOnlyAtSpaces(const QString& text, const QFont& font, int width) {
    for (const qsizetype start : LineStarts(text, font, width)) {
        // A start of 0 has no character before it and is skipped. If a line began with "parport0"
        // after "/dev/", the character before its start would be a slash and the answer would be
        // false.
        if (start > 0 && !text[start - 1].isSpace()) {
            return false;
        }
    }
    return true;
}

// The box's buttons from left to right.
std::vector<QAbstractButton*> ButtonsInRow(QMessageBox* box) {
    auto buttons = box->buttons().toVector();
    std::vector<QAbstractButton*> row(buttons.begin(), buttons.end());
    // The order in which the box lists its buttons need not be their order on screen, so they are
    // sorted by their x position. That needs a box that has been laid out.
    std::sort(row.begin(), row.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
    return row;
}

struct AlertCase {
    const char* name;
    std::vector<std::string> buttons;
    alert_type type;
    QMessageBox::Icon icon;
    int press;  // the index of the button the user presses
};

// GoogleTest calls this to print the parameter when a test fails.
void PrintTo(const AlertCase& alert, std::ostream* out) {
    *out << alert.name;
}

BAlert* MakeAlert(const AlertCase& alert) {
    // Gives null for a button the case does not have: with two buttons, label(2) is null and the
    // alert gets no third one. The pointers lead into the case's own strings.
    auto label = [&](size_t index) {
        return index < alert.buttons.size() ? alert.buttons[index].c_str() : nullptr;
    };
    return new BAlert(kTitle, kText, label(0), label(1), label(2), B_WIDTH_AS_USUAL, alert.type);
}

class AlertsOnQt : public testing::TestWithParam<AlertCase> {
protected:
    // The application has to exist before a test makes its window or alert.
    void SetUp() override { app = std::make_unique<BApplication>(kSignature); }
    std::unique_ptr<BApplication> app;
};

TEST_P(AlertsOnQt, GoOnTheWindowsThreadBlocksItUntilTheBoxIsAnsweredAndReturnsTheButton) {
    const AlertCase& alert = GetParam();
    auto* window = new RecorderWindow({{"ask", kAsk}});
    RecorderView* recorder = window->Recorder();
    // The handler returns Go's answer, which the recorder keeps as the record's result. No record
    // appears while Go is blocked.
    recorder->On(kAsk, [&](RecorderView&) { return MakeAlert(alert)->Go(); });
    window->Show();
    RunWithScript(*app, [&] {
        ASSERT_TRUE(WaitOnGui([&] { return WidgetOf(window) != nullptr; }));
        Click(window, "ask");
        ASSERT_TRUE(WaitOnGui([] { return ShownAlert() != nullptr; }));
        EXPECT_TRUE(recorder->Records().empty()) << "the handler waits for the answer";
        OnGui([&] {
            QMessageBox* box = ShownAlert();
            EXPECT_TRUE(box->isModal());
            EXPECT_EQ(box->windowTitle().toStdString(), kTitle);
            EXPECT_EQ(Visible(box->text()), kText);
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->icon(), alert.icon);
            const auto row = ButtonsInRow(box);
            // An ASSERT leaves just the lambda it stands in. Here it prevents the loop and the
            // press below from indexing a row of another length.
            ASSERT_EQ(row.size(), alert.buttons.size());
            for (size_t i = 0; i < row.size(); ++i) {
                EXPECT_EQ(row[i]->text().toStdString(), alert.buttons[i]);
            }
            EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), row.back())
                << "the last button is the default one, as on the platform";
            // Pressing ends the alert, so it comes after the checks on the box. In the case with
            // three buttons, press is 1, which is \"Retry\", and Go has to return 1.
            row[static_cast<size_t>(alert.press)]->click();
        });
        // The handler goes on in the window's thread after the click, so its record may arrive a
        // little later.
        ASSERT_TRUE(recorder->WaitForRecords(1));
        const Record record = recorder->Records().front();
        EXPECT_EQ(record.result, alert.press);
        EXPECT_TRUE(record.onWindowThread);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, AlertsOnQt,
    testing::Values(
        AlertCase{"InformationWithOneButton", {"OK"}, B_INFO_ALERT, QMessageBox::Information, 0},
        AlertCase{"StopWithThreeButtons",
                  {"Cancel", "Retry", "Go on"},
                  B_STOP_ALERT,
                  QMessageBox::Critical,
                  1},
        AlertCase{
            "WarningWithTwoButtons", {"No", "Yes"}, B_WARNING_ALERT, QMessageBox::Warning, 1}),
    [](const testing::TestParamInfo<AlertCase>& test) { return test.param.name; });

TEST(AlertOnTheGuiThread, GoRunsTheBoxThereAndReturnsTheButton) {
    BApplication app(kSignature);
    // Go does not return before the box is answered, so the press must be queued first. The timer
    // fires in the event loop that runs while the box is open.
    QTimer::singleShot(0, [] {
        QMessageBox* box = ShownAlert();
        ASSERT_NE(box, nullptr);
        ButtonsInRow(box).front()->click();
    });
    // The case is a temporary that lives until the end of the full expression, so its strings are
    // still there while Go runs.
    EXPECT_EQ(MakeAlert({"", {"Skip", "OK"}, B_INFO_ALERT, QMessageBox::Information, 0})->Go(), 0);
}

TEST(AlertText, WrapsOnlyAtSpacesSoThatAPathStaysWhole) {
    BApplication app(kSignature);
    const QString text =
        "The copier cannot be reached: cannot open /dev/parport0 (ppdev:/dev/parport0): No such "
        "file or directory\nNothing was sent to the copier. Check the port (DRAVLET_PORT names "
        "it) and try again.";
    QTimer::singleShot(0, [&] {
        QMessageBox* box = ShownAlert();
        ASSERT_NE(box, nullptr);
        // This is the object name Qt gives to the label that holds a message box's text.
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(Visible(label->text()), text.toStdString());
        EXPECT_TRUE(label->wordWrap());
        // Narrow widths force many breaks at different places, and the last width is the one the
        // label really has.
        for (const int width : {40, 90, 150, 240, label->width()}) {
            SCOPED_TRACE(width);
            EXPECT_FALSE(BreaksOnlyAtSpaces(text, label->font(), width))
                << "the plain text would break inside a word at this width, so the check can fail";
            // Uses the label's own text, which still contains the word joiners; the plain text
            // checked above has none.
            EXPECT_TRUE(BreaksOnlyAtSpaces(label->text(), label->font(), width));
        }
        ButtonsInRow(box).front()->click();
    });
    EXPECT_EQ((new BAlert(kTitle, text.toStdString().c_str(), "OK", nullptr, nullptr,
                          B_WIDTH_AS_USUAL, B_STOP_ALERT))
                  ->Go(),
              0);
}

TEST(AlertWhenTheApplicationQuits, AnUnansweredAlertReturnsAndTheRunEnds) {
    BApplication app(kSignature);
    auto* window = new RecorderWindow({{"ask", kAsk}});
    // The quit deletes the window and its recorder as soon as the handler returns, so the answer
    // is handed to the test outside of them.
    std::promise<int32> answer;
    window->Recorder()->On(kAsk, [&answer](RecorderView&) {
        const int32 button =
            MakeAlert({"", {"OK"}, B_INFO_ALERT, QMessageBox::Information, 0})->Go();
        answer.set_value(button);
        return button;
    });
    window->Show();
    RunWithScript(app, [&] {
        ASSERT_TRUE(WaitOnGui([&] { return WidgetOf(window) != nullptr; }));
        Click(window, "ask");
        ASSERT_TRUE(WaitOnGui([] { return ShownAlert() != nullptr; }));
        // Nobody presses a button here, so the quit alone has to release the handler that is
        // blocked in Go.
        app.PostMessage(B_QUIT_REQUESTED);
        std::future<int32> answered = answer.get_future();
        // The wait is bounded, so an alert that never returns fails the test here.
        ASSERT_EQ(answered.wait_for(kPatience), std::future_status::ready);
        // Button indexes start at 0, so -1 cannot be mistaken for an answer.
        EXPECT_EQ(answered.get(), -1);
    });
    EXPECT_EQ(app.CountWindows(), 0);
}

}  // namespace
