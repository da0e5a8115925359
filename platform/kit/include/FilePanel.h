// The standard panel for choosing files to open.
#pragma once

#include <Entry.h>
#include <Message.h>
#include <Messenger.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

enum file_panel_mode {
    B_OPEN_PANEL,
    B_SAVE_PANEL,
};

// Node flavors: which kinds of entry may be chosen.
enum : uint32 {
    B_FILE_NODE = 0x01,
    B_SYMLINK_NODE = 0x02,
    B_DIRECTORY_NODE = 0x04,
    B_ANY_NODE = 0x07,
};

class BRefFilter;

namespace kit {
struct NameFilter {
    std::string label;
    std::string patterns;  // separated by spaces
};
// A file panel's window, as far as a program may change it: its title.
class FilePanelWindow {
public:
    // Takes effect at the panel's next Show; empty leaves the dialog's own title.
    void SetTitle(const char* title) { fTitle = title != nullptr ? title : ""; }
    const char* Title() const { return fTitle.c_str(); }

private:
    std::string fTitle;
};
}  // namespace kit

class BFilePanel {
public:
    // With no message of its own the panel replies B_REFS_RECEIVED, the chosen entries under
    // "refs"; cancelling it sends B_CANCEL. Replies go to target (be_app when none is given); the
    // panel keeps a copy of the messenger, so the caller's stays the caller's.
    BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = nullptr,
               const entry_ref* directory = nullptr, uint32 nodeFlavors = 0,
               bool allowMultipleSelection = true, BMessage* message = nullptr,
               BRefFilter* filter = nullptr, bool modal = false, bool hideWhenDone = true);
    // Waits for a reply the panel is sending at that moment; an answer still on its way is dropped.
    ~BFilePanel();

    BFilePanel(const BFilePanel&) = delete;
    BFilePanel& operator=(const BFilePanel&) = delete;

    // Puts the panel on screen (through the kit's backend). As on the platform it runs apart from
    // the window that showed it: the user's answer comes to a looper of the panel's own, started
    // by the first Show, which sends the reply and then, for a panel that hides when done, hides
    // it: once it no longer shows, its reply is on its way.
    void Show();
    void Hide();
    bool IsShowing() const;

    file_panel_mode PanelMode() const { return fMode; }
    uint32 NodeFlavors() const { return fNodeFlavors; }
    bool AllowsMultipleSelection() const { return fAllowMultiple; }
    bool IsModal() const { return fModal; }
    bool HidesWhenDone() const { return fHideWhenDone; }
    BMessenger Messenger() const { return fTarget; }
    // The directory the panel starts in; empty for the panel's default.
    const std::string& StartDirectory() const { return fDirectory; }
    // The panel's window; a panel that serves several commands is titled before each Show.
    kit::FilePanelWindow* Window() { return &fWindow; }

    // The kit's own: a choice of what the panel lists, by name: a label and its patterns, such as
    // "*.sfc *.smc", matched whatever the case of the names. The panel offers the choices in the
    // order they were added, the first in force; with none, it lists every file.
    void AddNameFilter(const char* label, const char* patterns);

    // The kit's own, called before the first Show: the panel opens where the user made the last
    // choice, in this run and in the next ones. The folder of each choice is kept as one line in
    // the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config) under name, such as
    // "dravlet/last-folder", and read back as the panel is first shown. A missing or unreadable
    // entry, or one that names a folder that is gone, leaves the start directory as it was.
    void RememberDirectory(const char* name);

private:
    class AnswerLooper;

    // On the panel's looper: the user's answer, as a backend posted it.
    void Answer(const BMessage& answer);
    void KeepChosenFolder(const entry_ref& chosen) const;

    file_panel_mode fMode;
    BMessenger fTarget;
    std::string fDirectory;
    uint32 fNodeFlavors;
    bool fAllowMultiple;
    std::unique_ptr<BMessage> fMessage;
    std::vector<kit::NameFilter> fNameFilters;
    kit::FilePanelWindow fWindow;
    bool fModal;
    bool fHideWhenDone;
    std::string fSettingPath;  // where the folder of the last choice is kept; empty: nowhere
    bool fShownBefore = false;
    std::atomic<bool> fShowing{false};
    AnswerLooper* fLooper;  // deleted by its Quit
};
