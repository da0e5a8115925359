// The panel as the window program builds it, but never shown: the tests run the panel view's own
// methods on it, on the calling thread, so what it prints and shows is the window program's.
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
