/*
 * Answers a command-line request without a window, or runs the application with its main window.
 * Files named at the start and files the desktop opens share one path: a refs message, reposted to
 * the panel view as a drop.
 */
#include "swcapp.h"

#include <AppDefs.h>
#include <Entry.h>
#include <portsetting.h>

#include "commandline.h"
#include "lastresort.h"
#include "memberpath.h"
#include "quitontermination.h"
#include "swcview.h"
#include "swcwindow.h"
#include "terminaltext.h"

const char* APP_SIG = "application/x-vnd.Dravlet";

SwcApp::SwcApp() : BApplication(APP_SIG) {
    window = new SwcWindow(kMainWindowFrame);
    window->Show();
}

void SwcApp::ArgvReceived(int32 argc, char** argv) {
    BMessage refs(B_REFS_RECEIVED);
    for (const std::string& file : ReadCommandLine(argc, argv).files) {
        // "ARCHIVE:MEMBER" is the archive's entry with the member beside it.
        MemberPathParts parts;
        if (!SplitMemberPath(file, parts)) {
            parts = {file, {}};
        }
        entry_ref ref;
        if (get_ref_for_path(parts.archive.c_str(), &ref) == B_OK) {
            refs.AddRef("refs", &ref);
            // Added even when empty, because the view pairs member i with ref i: "a.sfc" then
            // "b.zip:x" gives "" and "x".
            refs.AddString(kMemberField, parts.member.c_str());
        } else {
            io::WriteStderr("dravlet: cannot open " + file + ": its folder does not exist\n");
        }
    }
    if (!refs.IsEmpty()) {
        RefsReceived(&refs);
    }
}

// The panel view takes them as it takes files dropped on it.
void SwcApp::RefsReceived(BMessage* message) {
    BMessage open(*message);
    // Left as B_REFS_RECEIVED, it would pass for the file panel's answer and start a transfer
    // while is_transfer is set.
    open.what = B_SIMPLE_DATA;
    window->PostMessage(&open, window->PanelView());
}

int main(int argc, char** argv) {
    return io::RunToTheEnd("dravlet", [argc, argv] {
        const CommandLine line = ReadCommandLine(argc, argv);
        if (line.request != CommandLine::kOpenWindow) {
            return AnswerWithoutWindow(line);
        }
        portdriver::ChoosePortForThisRun(line.port);
        SwcApp app;
        // Declared after app, so it is destroyed first and its thread is joined while app still
        // exists.
        const QuitOnTermination quitOnTermination(app.MainWindow());
        app.Run();
        return 0;
    });
}
