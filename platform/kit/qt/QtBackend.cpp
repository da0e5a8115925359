/*
 * Turns the kit's notifications into work for the GUI thread and owns what that work acts on: the
 * window peers, the file panels and the alert relay. Changes go through OnGui, and those to a
 * window already shown go on through OnPeer, which finds its peer only when the work runs.
 * ApplicationCreated has to come first, since without fGui changes are dropped and alerts return
 * -1.
 */
#include "QtBackend.h"

#include <QCoreApplication>

#include "ApplicationPump.h"
#include "GuiThread.h"
#include "QtApplication.h"
#include "WindowPeer.h"

namespace kit::qt {

QtBackend::QtBackend() = default;
// Defined here, where GuiThread, ApplicationPump and WindowPeer are complete types, as the
// unique_ptr members need to delete them.
QtBackend::~QtBackend() = default;

QtBackend& TheQtBackend() {
    // Never destroyed: window threads may still call it while the process ends.
    static auto* backend = new QtBackend;
    return *backend;
}

void QtBackend::ApplicationCreated(BApplication&) {
    OpenQtApplication();
    if (fGui == nullptr) {
        fGui = std::make_unique<GuiThread>();
        fPump = std::make_unique<ApplicationPump>();
    } else {
        // An earlier application's windows ended after its loop: let them go before anything
        // of the new one is shown.
        OnGui([] {});
    }
    // Undoes the Close of an earlier run, but not a DismissAlerts, which is final.
    fAlerts.Open();
}

void QtBackend::RunApplication(BApplication& app) {
    if (fPump == nullptr) {
        return;
    }
    fPump->Run(app);
    fAlerts.Close();
}

void QtBackend::ApplicationQuit(BApplication&) {
    if (fPump != nullptr) {
        // The loop exits only from a drain that finds DispatchPending false, so a quit needs one
        // too.
        fPump->Wake();
    }
}

void QtBackend::OnGui(std::function<void()> work) {
    if (fGui != nullptr) {
        fGui->Run(std::move(work));
    }
}

void QtBackend::OnPeer(const BWindow* window, std::function<void(WindowPeer&)> work) {
    OnGui([this, window, work = std::move(work)] {
        // The pointer serves only as a key, so work that runs after WindowClosed finds no peer and
        // does nothing.
        const auto found = fWindows.find(window);
        if (found != fWindows.end()) {
            work(*found->second);
        }
    });
}

void QtBackend::WindowShown(const WindowState& window) {
    OnGui([this, window] {
        auto peer = std::make_unique<WindowPeer>(window);
        peer->Show();
        // A peer already kept for this window is destroyed here.
        fWindows[window.window] = std::move(peer);
    });
}

void QtBackend::WindowShownAgain(const BWindow* window) {
    OnPeer(window, [](WindowPeer& peer) { peer.Show(); });
}

void QtBackend::WindowHidden(const BWindow* window) {
    OnPeer(window, [](WindowPeer& peer) { peer.Hide(); });
}

void QtBackend::WindowTitleChanged(const BWindow* window, const std::string& title) {
    OnPeer(window, [title](WindowPeer& peer) { peer.SetTitle(title); });
}

void QtBackend::ViewChanged(const BWindow* window, const ViewState& view) {
    OnPeer(window, [view](WindowPeer& peer) { peer.ViewChanged(view); });
}

void QtBackend::WindowClosed(const BWindow* window) {
    OnGui([this, window] { fWindows.erase(window); });
}

int32 QtBackend::RunAlert(const AlertState& alert) {
    return fGui != nullptr ? fAlerts.Ask(*fGui, alert) : -1;
}

void QtBackend::DismissAlerts() {
    fAlerts.Dismiss(fGui.get());
}

void QtBackend::FilePanelShown(const FilePanelState& panel) {
    OnGui([this, panel] { fFilePanels.Show(panel); });
}

void QtBackend::FilePanelHidden(const BFilePanel* panel) {
    OnGui([this, panel] { fFilePanels.Hide(panel); });
}

void QtBackend::FilePanelClosed(const BFilePanel* panel) {
    OnGui([this, panel] { fFilePanels.Close(panel); });
}

QWidget* QtBackend::WindowWidget(const BWindow* window) const {
    const auto found = fWindows.find(window);
    // Null too while WindowShown is still queued.
    return found != fWindows.end() ? found->second->Widget() : nullptr;
}

QFileDialog* QtBackend::FilePanelDialog(const BFilePanel* panel) const {
    return fFilePanels.DialogOf(panel);
}

}  // namespace kit::qt
