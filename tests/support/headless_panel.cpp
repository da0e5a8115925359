#include "headless_panel.h"

#include "swcwindow.h"

HeadlessPanel::HeadlessPanel() : fWindow(new SwcWindow(kMainWindowFrame)) {}

void HeadlessPanel::Transfer() const {
    View().StartTransfer();
    fWindow->DispatchPending();
}

// The window never ran its thread, so Quit deletes it at once.
HeadlessPanel::~HeadlessPanel() {
    fWindow->Quit();
}
