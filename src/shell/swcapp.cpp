#include "swcapp.h"

#include "swcview.h"
#include "swcwindow.h"

const char* APP_SIG = "application/x-vnd.Dravlet";

SwcApp::SwcApp() : BApplication(APP_SIG) {
    window = new SwcWindow(kMainWindowFrame);
    window->Show();
}

int main() {
    SwcApp* app = new SwcApp();
    app->Run();
    return 0;
}
