// The top-level widget that shows one window and its views. Lives on the GUI thread.
#pragma once

#include "KitBackend.h"
#include "ViewWidgets.h"

#include <memory>
#include <string>

class QWidget;

namespace kit::qt {

class WindowPeer {
public:
    explicit WindowPeer(const WindowState& window);
    ~WindowPeer();

    WindowPeer(const WindowPeer&) = delete;
    WindowPeer& operator=(const WindowPeer&) = delete;

    QWidget* Widget() const { return fWidget.get(); }

    void Show();
    void Hide();
    void SetTitle(const std::string& title);
    void ViewChanged(const ViewState& view);

private:
    ViewWidgets fViews;  // before the widget, whose drops look views up in it
    std::unique_ptr<QWidget> fWidget;
};

}  // namespace kit::qt
