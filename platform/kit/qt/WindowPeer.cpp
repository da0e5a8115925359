#include "WindowPeer.h"

#include <AppDefs.h>

#include <QCloseEvent>
#include <QRect>
#include <QString>
#include <QWidget>

namespace kit::qt {

namespace {

// The close box asks the window, on its own thread, whether it may quit; the window's answer,
// not Qt, decides whether the widget goes.
class WindowWidget : public QWidget {
public:
    WindowWidget(const BWindow* window, bool closable) : fWindow(window), fClosable(closable) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (fClosable) {
            PostToWindow(fWindow, BMessage(B_QUIT_REQUESTED));
        }
    }

private:
    const BWindow* fWindow;
    bool fClosable;
};

Qt::WindowFlags FrameButtons(uint32 flags) {
    Qt::WindowFlags hints =
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if ((flags & B_NOT_MINIMIZABLE) == 0) {
        hints |= Qt::WindowMinimizeButtonHint;
    }
    if ((flags & B_NOT_ZOOMABLE) == 0) {
        hints |= Qt::WindowMaximizeButtonHint;
    }
    if ((flags & B_NOT_CLOSABLE) == 0) {
        hints |= Qt::WindowCloseButtonHint;
    }
    return hints;
}

}  // namespace

WindowPeer::WindowPeer(const WindowState& window)
    : fWidget(std::make_unique<WindowWidget>(window.window, (window.flags & B_NOT_CLOSABLE) == 0)) {
    fWidget->setWindowFlags(FrameButtons(window.flags));
    if (window.type == B_MODAL_WINDOW) {
        fWidget->setWindowModality(Qt::ApplicationModal);
    }
    fWidget->setWindowTitle(QString::fromStdString(window.title));

    // The frame is the content area in screen coordinates.
    const QRect area = ToQRect(window.frame);
    fWidget->setGeometry(area);
    // Fixed sizes also reach the window manager, as equal minimum and maximum sizes.
    if ((window.flags & B_NOT_H_RESIZABLE) != 0) {
        fWidget->setFixedWidth(area.width());
    }
    if ((window.flags & B_NOT_V_RESIZABLE) != 0) {
        fWidget->setFixedHeight(area.height());
    }

    CreateViewTree(window.topView, fWidget.get(), window.window, fViews);
}

WindowPeer::~WindowPeer() = default;

void WindowPeer::Show() {
    fWidget->show();
}

void WindowPeer::Hide() {
    fWidget->hide();
}

void WindowPeer::SetTitle(const std::string& title) {
    fWidget->setWindowTitle(QString::fromStdString(title));
}

void WindowPeer::ViewChanged(const ViewState& view) {
    const auto found = fViews.find(view.view);
    if (found != fViews.end()) {
        ApplyViewState(*found->second, view);
    }
}

}  // namespace kit::qt
