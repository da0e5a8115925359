// The application object: creates and shows the main window, and hands it the files the program
// is asked to open.
#pragma once

#include <Application.h>

class SwcWindow;

class SwcApp : public BApplication {
public:
    SwcApp();

    // Files named on the command line...
    void ArgvReceived(int32 argc, char** argv) override;
    // ...and files the desktop asks the program to open go to the panel view, which identifies
    // each as Information does.
    void RefsReceived(BMessage* message) override;

    SwcWindow* MainWindow() const { return window; }

private:
    SwcWindow* window;
};
