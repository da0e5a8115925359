#include "WindowPeer.h"

#include <AppDefs.h>
#include <Entry.h>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <string>
#include <vector>

namespace kit::qt {

namespace {

// What a drag from a file manager carries, when it is files: the local paths of regular files
// (links followed), as a file panel offers them. Anything else (a folder, a remote address, text)
// is not offered to the window at all.
std::vector<std::string> DraggedFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (data == nullptr || !data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile()) {
            return {};
        }
        files.push_back(url.toLocalFile().toStdString());
    }
    return files;
}

// The close box asks the window, on its own thread, whether it may quit; the window's answer,
// not Qt, decides whether the widget goes. Files dropped anywhere on the window go, as one
// message, to the view under the drop.
class WindowWidget : public QWidget {
public:
    WindowWidget(const BMessenger& window, bool closable, const ViewWidgets& views)
        : fWindow(window), fClosable(closable), fViews(views) {
        setAcceptDrops(true);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (fClosable) {
            fWindow.SendMessage(B_QUIT_REQUESTED);
        }
    }

    void dragEnterEvent(QDragEnterEvent* event) override {
        if (!DraggedFiles(event->mimeData()).empty()) {
            event->acceptProposedAction();
        }
    }

    void dropEvent(QDropEvent* event) override {
        const std::vector<std::string> files = DraggedFiles(event->mimeData());
        if (files.empty()) {
            event->ignore();
            return;
        }
        BMessage drop(kDropped);
        drop.AddPointer("source", ViewAt(event->position().toPoint()));
        for (const std::string& file : files) {
            entry_ref ref;
            if (get_ref_for_path(file.c_str(), &ref) == B_OK) {
                drop.AddRef("refs", &ref);
            }
        }
        fWindow.SendMessage(&drop);
        event->acceptProposedAction();
    }

private:
    // The innermost of the window's views whose widget lies under the point.
    const BView* ViewAt(QPoint point) const {
        for (QWidget* widget = childAt(point); widget != nullptr; widget = widget->parentWidget()) {
            for (const auto& [view, shown] : fViews) {
                if (shown == widget) {
                    return view;
                }
            }
        }
        return nullptr;
    }

    const BMessenger fWindow;
    bool fClosable;
    const ViewWidgets& fViews;  // the peer's, which outlives its widget's events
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
    // A window of one size has no resize handle either, where the platform draws one.
    if ((flags & B_NOT_RESIZABLE) == B_NOT_RESIZABLE) {
        hints |= Qt::MSWindowsFixedSizeDialogHint;
    }
    return hints;
}

}  // namespace

WindowPeer::WindowPeer(const WindowState& window)
    : fWidget(std::make_unique<WindowWidget>(window.messenger, (window.flags & B_NOT_CLOSABLE) == 0,
                                             fViews)) {
    fWidget->setWindowFlags(FrameButtons(window.flags));
    if (window.type == B_MODAL_WINDOW) {
        fWidget->setWindowModality(Qt::ApplicationModal);
    }
    fWidget->setWindowTitle(QString::fromStdString(window.title));

    // The frame is the content area in screen coordinates.
    const QRect area = ToQRect(window.frame);
    fWidget->setGeometry(area);
    // Fixed sizes also reach the window manager, as equal minimum and maximum sizes.
    if ((window.flags & B_NOT_RESIZABLE) == B_NOT_RESIZABLE) {
        fWidget->setFixedSize(area.size());
    } else if ((window.flags & B_NOT_H_RESIZABLE) != 0) {
        fWidget->setFixedWidth(area.width());
    } else if ((window.flags & B_NOT_V_RESIZABLE) != 0) {
        fWidget->setFixedHeight(area.height());
    }

    CreateViewTree(window.topView, fWidget.get(), window.messenger, fViews);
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
