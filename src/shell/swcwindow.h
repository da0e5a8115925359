// The main window: fixed size, titled "Dravlet", holding the panel view.
#pragma once

#include <Window.h>

class SwcView;

// The main window's own title, which it shows whenever no upload is telling of itself there.
constexpr const char* kProgramTitle = "Dravlet";

// Where the main window opens: its content area, 310 by 303 pixels, in screen coordinates.
inline const BRect kMainWindowFrame(271, 129, 580, 431);

class SwcWindow : public BWindow {
public:
    explicit SwcWindow(BRect frame);

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;

    SwcView* PanelView() const { return view; }

private:
    SwcView* view;
};
