// The application object: creates and shows the main window.
#pragma once

#include <Application.h>

class SwcWindow;

class SwcApp : public BApplication {
public:
    SwcApp();

    SwcWindow* MainWindow() const { return window; }

private:
    SwcWindow* window;
};
