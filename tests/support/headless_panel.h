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
    // The Transfer action as the window runs it: then the window handles what the action posted
    // to it (the upload's end, which brings the buttons back and the title that says how it ended).
    void Transfer() const;
    SwcWindow& Window() const { return *fWindow; }

private:
    SwcWindow* fWindow;
};
