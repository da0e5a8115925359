#include "swcapp.h"

#include "quitontermination.h"
#include "swcview.h"
#include "swcwindow.h"

const char* APP_SIG = "application/x-vnd.Dravlet";

SwcApp::SwcApp() : BApplication(APP_SIG) {
    window = new SwcWindow(kMainWindowFrame);
    window->Show();
}

int main() {
    SwcApp* app = new SwcApp();
    const QuitOnTermination quitOnTermination(app->MainWindow());
    app->Run();
    return 0;
}
