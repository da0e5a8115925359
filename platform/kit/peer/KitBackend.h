// The seam between the kit's core and what puts it on screen.
//
// The core keeps every object's state (loopers, views, texts) in plain C++. A backend renders that
// state: the headless backend renders nothing (tests, dravlet-cli), the Qt backend shows real
// widgets. The core calls a backend from whatever thread changed the state; a backend must hand the
// change to its own GUI thread and never touch the kit's objects from there. Input goes the other
// way as messages posted into the target looper's queue, through the messengers the states carry
// (WindowState::messenger, FilePanelState::messenger).
#pragma once

#include <Alert.h>
#include <FilePanel.h>
#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <Rect.h>

#include <string>
#include <vector>

class BApplication;
class BFilePanel;
class BView;
class BWindow;

namespace kit {

// A copy of one view's state, taken on the thread that changed it.
struct ViewState {
    enum class Kind { View, Box, Button, StringView };

    Kind kind = Kind::View;
    const BView* view = nullptr;  // identity only: a backend never dereferences it
    std::string name;
    BRect frame;
    uint32 resizingMode = 0;
    uint32 flags = 0;
    rgb_color viewColor{255, 255, 255, 255};
    float fontSize = 10;  // the plain font's, BView::kPlainFontSize
    std::string text;     // a string view's text, a button's or a box's label
    bool enabled = true;  // a control takes input
    alignment textAlignment = B_ALIGN_LEFT;
    border_style border = B_NO_BORDER;
    std::vector<ViewState> children;  // only filled in a window's first snapshot
};

struct WindowState {
    const BWindow* window = nullptr;  // identity only
    BMessenger messenger;             // where the window's input goes
    BRect frame;
    std::string title;
    window_type type = B_TITLED_WINDOW;
    uint32 flags = 0;
    ViewState topView;  // the whole tree
};

struct FilePanelState {
    const BFilePanel* panel = nullptr;  // identity only
    // Where the user's answer goes: the panel's own looper, which replies to the panel's target.
    // A backend posts FilePanelChoice(paths) or BMessage(kFilePanelCancelled) to it.
    BMessenger messenger;
    // Which entries may be chosen: files only, folders only, or (both false) either.
    bool directoriesOnly = false;
    bool filesOnly = true;
    bool allowMultiple = false;
    bool modal = false;
    std::string startDirectory;
    std::vector<NameFilter> nameFilters;
    std::string title;  // empty: the dialog's own
};

struct AlertState {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
    alert_type type = B_INFO_ALERT;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The application object was made (on the main thread): set up what the rest needs.
    virtual void ApplicationCreated(BApplication& app) = 0;
    // Runs the application's loop on the calling (main) thread until the application quits.
    virtual void RunApplication(BApplication& app) = 0;
    // The application's loop was told to end; called from any thread.
    virtual void ApplicationQuit(BApplication& app) = 0;

    virtual void WindowShown(const WindowState& window) = 0;  // the first time: the whole tree
    virtual void WindowShownAgain(const BWindow* window) = 0;
    virtual void WindowHidden(const BWindow* window) = 0;
    virtual void WindowTitleChanged(const BWindow* window, const std::string& title) = 0;
    // One view of a shown window changed; children is empty.
    virtual void ViewChanged(const BWindow* window, const ViewState& view) = 0;
    // The window is about to be deleted: forget it.
    virtual void WindowClosed(const BWindow* window) = 0;

    // Shows the alert and blocks the caller until it is answered; returns the button's index.
    virtual int32 RunAlert(const AlertState& alert) = 0;
    // The program is ending: the alerts on show close unanswered, and every later one is
    // answered at once without a button (RunAlert gives -1).
    virtual void DismissAlerts() = 0;

    virtual void FilePanelShown(const FilePanelState& panel) = 0;
    virtual void FilePanelHidden(const BFilePanel* panel) = 0;
    // The panel is about to be deleted: forget it.
    virtual void FilePanelClosed(const BFilePanel* panel) = 0;
};

// The backend in use: the one set last, else this program's default (DefaultBackend, defined by
// the backend library the program links: headless or Qt).
Backend& CurrentBackend();
void SetBackend(Backend* backend);
Backend& DefaultBackend();

// Message codes that backends post into a window's queue.
enum : uint32 {
    // A control was clicked: the pointer "source" holds its ViewState::view, the control to invoke.
    kInvokeControl = 0x5f4b4956,  // '_KIV'
    // Files were dropped on a view: the pointer "source" holds its ViewState::view, "refs" the
    // entries. The view gets them as B_SIMPLE_DATA with the entries under "refs".
    kDropped = 0x5f4b4452,  // '_KDR'
    // Posted to a file panel's looper: the user chose the paths under "path", or gave up.
    kFilePanelChosen = 0x5f4b4643,     // '_KFC'
    kFilePanelCancelled = 0x5f4b4658,  // '_KFX'
};

// The message that tells a file panel's looper what the user chose.
BMessage FilePanelChoice(const std::vector<std::string>& paths);

}  // namespace kit
