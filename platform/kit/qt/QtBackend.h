// The backend that shows the kit's objects as Qt widgets.
//
// Threads: the application's looper runs on the main thread, inside Qt's event loop; each window
// runs its own looper thread. The kit calls this backend from whichever thread changed a window;
// every change is handed, as a copy, to the GUI thread, which alone touches widgets and never
// waits for a looper. Input travels back as messages posted into the window's queue.
#pragma once

#include "KitBackend.h"

#include "AlertRelay.h"
#include "FilePanels.h"

#include <functional>
#include <memory>
#include <unordered_map>

class QFileDialog;
class QWidget;

namespace kit::qt {

class ApplicationPump;
class GuiThread;
class WindowPeer;

class QtBackend final : public Backend {
public:
    QtBackend();
    ~QtBackend() override;

    void ApplicationCreated(BApplication& app) override;
    void RunApplication(BApplication& app) override;
    void ApplicationQuit(BApplication& app) override;

    void WindowShown(const WindowState& window) override;
    void WindowShownAgain(const BWindow* window) override;
    void WindowHidden(const BWindow* window) override;
    void WindowTitleChanged(const BWindow* window, const std::string& title) override;
    void ViewChanged(const BWindow* window, const ViewState& view) override;
    void WindowClosed(const BWindow* window) override;

    int32 RunAlert(const AlertState& alert) override;
    void DismissAlerts() override;

    void FilePanelShown(const FilePanelState& panel) override;
    void FilePanelHidden(const BFilePanel* panel) override;
    void FilePanelClosed(const BFilePanel* panel) override;

    // On the GUI thread: the top-level widget that shows the window, while it is open.
    QWidget* WindowWidget(const BWindow* window) const;
    // On the GUI thread: the dialog that shows the file panel, once it was shown.
    QFileDialog* FilePanelDialog(const BFilePanel* panel) const;

private:
    // Runs work on the GUI thread in the order handed over; before any application exists there
    // is nothing to show, and the work is dropped.
    void OnGui(std::function<void()> work);
    void OnPeer(const BWindow* window, std::function<void(WindowPeer&)> work);

    // Made with the first application, on the main thread, and kept for the process's life.
    std::unique_ptr<GuiThread> fGui;
    std::unique_ptr<ApplicationPump> fPump;
    AlertRelay fAlerts;

    // GUI thread only.
    std::unordered_map<const BWindow*, std::unique_ptr<WindowPeer>> fWindows;
    FilePanels fFilePanels;
};

// The process's Qt backend.
QtBackend& TheQtBackend();

}  // namespace kit::qt
