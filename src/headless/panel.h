// The panel as the window program builds it, but never shown: dravlet-cli runs the panel view's own
// methods on it, on the calling thread, so its output is the window program's to the byte.
#pragma once

#include "swcview.h"
#include "swcwindow.h"

class HeadlessPanel {
public:
    HeadlessPanel();
    ~HeadlessPanel();

    HeadlessPanel(const HeadlessPanel&) = delete;
    HeadlessPanel& operator=(const HeadlessPanel&) = delete;

    SwcView& View() const { return *fWindow->PanelView(); }
    SwcWindow& Window() const { return *fWindow; }

private:
    SwcWindow* fWindow;
};
