#include "swcwindow.h"

#include <Application.h>

#include "swcview.h"

namespace {
constexpr rgb_color kPanelColor{230, 230, 230, 255};
// The panel does nothing with its pulses; the kit spaces them further apart.
constexpr bigtime_t kPanelPulseRate = 100;
}  // namespace

SwcWindow::SwcWindow(BRect frame)
    : BWindow(frame, kProgramTitle, B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE,
              B_CURRENT_WORKSPACE) {
    view = new SwcView(Bounds());
    view->SetViewColor(kPanelColor);
    AddChild(view);
    SetPulseRate(kPanelPulseRate);
}

// Nothing is ever sent to the window itself: the buttons talk to the panel view.
void SwcWindow::MessageReceived(BMessage*) {}

bool SwcWindow::QuitRequested() {
    be_app->PostMessage(B_QUIT_REQUESTED);
    return true;
}
