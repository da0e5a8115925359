#include "AlertRelay.h"

#include <QAbstractButton>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

#include "GuiThread.h"

namespace kit::qt {

namespace {

QMessageBox::Icon ToIcon(alert_type type) {
    switch (type) {
        case B_INFO_ALERT:
        case B_IDEA_ALERT:
            return QMessageBox::Information;
        case B_WARNING_ALERT:
            return QMessageBox::Warning;
        case B_STOP_ALERT:
            return QMessageBox::Critical;
        case B_EMPTY_ALERT:
            break;
    }
    return QMessageBox::NoIcon;
}

// Where the box wraps its text, it may break only at spaces: a path or a word with a hyphen stays
// whole. Every other place where a line could break is closed with an invisible word joiner.
QString UnbrokenWords(const QString& text) {
    constexpr char16_t kWordJoiner = 0x2060;
    QString joined;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype from = 0;
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < text.size();
         at = breaks.toNextBoundary()) {
        joined += text.mid(from, at - from);
        if (!text[at - 1].isSpace()) {
            joined += QChar(kWordJoiner);
        }
        from = at;
    }
    joined += text.mid(from);
    return joined;
}

}  // namespace

namespace {

// The box AskNow shows, while it shows it; only the GUI thread touches it.
QMessageBox* gBoxOnShow = nullptr;

}  // namespace

void CloseBoxOnShow() {
    if (gBoxOnShow != nullptr) {
        gBoxOnShow->done(-1);
    }
}

int32 AskNow(const AlertState& alert) {
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(alert.title));
    box.setTextFormat(Qt::PlainText);
    box.setText(UnbrokenWords(QString::fromStdString(alert.text)));
    box.setIcon(ToIcon(alert.type));
    QList<QAbstractButton*> buttons;
    for (const std::string& label : alert.buttons) {
        // The kit's labels are plain text: '&' is no shortcut marker.
        buttons.append(box.addButton(QString::fromStdString(label).replace('&', "&&"),
                                     QMessageBox::AcceptRole));
    }
    // As on the platform, the last button is the default one.
    if (!buttons.isEmpty()) {
        box.setDefaultButton(static_cast<QPushButton*>(buttons.back()));
    }
    QMessageBox* const outer = std::exchange(gBoxOnShow, &box);
    box.exec();
    gBoxOnShow = outer;
    return static_cast<int32>(buttons.indexOf(box.clickedButton()));
}

void AlertRelay::Open() {
    std::lock_guard lock(fMutex);
    fOpen = true;
}

void AlertRelay::Close() {
    std::lock_guard lock(fMutex);
    fOpen = false;
    for (const auto& question : fWaiting) {
        question->answered = true;
    }
    fWaiting.clear();
    fAnswered.notify_all();
}

void AlertRelay::Dismiss(GuiThread* gui) {
    {
        std::lock_guard lock(fMutex);
        fDismissed = true;
        for (const auto& question : fWaiting) {
            question->answered = true;
        }
        fWaiting.clear();
        fAnswered.notify_all();
    }
    if (gui != nullptr) {
        gui->Run(CloseBoxOnShow);
    }
}

void AlertRelay::Answer(Question& question, int32 answer) {
    std::lock_guard lock(fMutex);
    if (!question.answered) {
        question.answered = true;
        question.answer = answer;
    }
    fAnswered.notify_all();
}

int32 AlertRelay::Ask(GuiThread& gui, const AlertState& alert) {
    {
        std::lock_guard lock(fMutex);
        if (fDismissed) {
            return -1;
        }
    }
    if (gui.IsCurrent()) {
        int32 answer = -1;
        gui.Run([&] { answer = AskNow(alert); });
        return answer;
    }
    auto question = std::make_shared<Question>();
    {
        // Dismissed is asked again under the same lock as the question is queued: a Dismiss
        // between the two would find no question to answer, and the box would wait for a click.
        std::lock_guard lock(fMutex);
        if (fDismissed || !fOpen) {
            return -1;
        }
        fWaiting.push_back(question);
    }
    gui.Run([this, question, alert] {
        {
            std::lock_guard lock(fMutex);
            if (question->answered) {
                return;  // given up while it waited in the queue
            }
        }
        Answer(*question, AskNow(alert));
    });

    std::unique_lock lock(fMutex);
    fAnswered.wait(lock, [&] { return question->answered; });
    fWaiting.erase(std::remove(fWaiting.begin(), fWaiting.end(), question), fWaiting.end());
    return question->answer;
}

}  // namespace kit::qt
