// A backend that renders nothing: for the tests of the kit's core and of the program's panel.
// The application's loop runs on the calling thread; an alert's text goes to standard error and
// its first button answers at once, since nobody is there to press it.
#pragma once

#include "KitBackend.h"

namespace kit {

class HeadlessBackend : public Backend {
public:
    void ApplicationCreated(BApplication&) override {}
    void RunApplication(BApplication& app) override;
    void ApplicationQuit(BApplication&) override {}

    void WindowShown(const WindowState&) override {}
    void WindowShownAgain(const BWindow*) override {}
    void WindowHidden(const BWindow*) override {}
    void WindowTitleChanged(const BWindow*, const std::string&) override {}
    void ViewChanged(const BWindow*, const ViewState&) override {}
    void WindowClosed(const BWindow*) override {}

    int32 RunAlert(const AlertState& alert) override;
    // Nobody waits here for an answer: there is nothing to close.
    void DismissAlerts() override {}

    void FilePanelShown(const FilePanelState&) override {}
    void FilePanelHidden(const BFilePanel*) override {}
    void FilePanelClosed(const BFilePanel*) override {}
};

}  // namespace kit
