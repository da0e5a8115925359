#include <AppDefs.h>
#include <Application.h>
#include <FilePanel.h>
#include <Looper.h>

#include <algorithm>
#include <filesystem>

#include "KitBackend.h"
#include "Misuse.h"
#include "settingfile.h"

// Takes the backend's report of the user's answer on a thread of the panel's own, off the GUI
// thread and off the thread of the window that showed the panel.
class BFilePanel::AnswerLooper : public BLooper {
public:
    explicit AnswerLooper(BFilePanel& panel) : BLooper("file panel"), fPanel(panel) {}

    // It ends with its panel, never on request.
    bool QuitRequested() override { return false; }

    void MessageReceived(BMessage* message) override {
        switch (message->what) {
            case kit::kFilePanelChosen:
            case kit::kFilePanelCancelled:
                fPanel.Answer(*message);
                break;
            default:
                BLooper::MessageReceived(message);
                break;
        }
    }

private:
    BFilePanel& fPanel;
};

BMessage kit::FilePanelChoice(const std::vector<std::string>& paths) {
    BMessage choice(kFilePanelChosen);
    for (const std::string& path : paths) {
        choice.AddString("path", path.c_str());
    }
    return choice;
}

BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref* directory,
                       uint32 nodeFlavors, bool allowMultipleSelection, BMessage* message,
                       BRefFilter*, bool modal, bool hideWhenDone)
    : fMode(mode),
      fTarget(target != nullptr ? *target : BMessenger(nullptr, be_app)),
      fDirectory(directory != nullptr && directory->IsSet()
                     ? directory->directory + "/" + directory->name
                     : std::string()),
      fNodeFlavors(nodeFlavors),
      fAllowMultiple(allowMultipleSelection),
      fMessage(message != nullptr ? new BMessage(*message) : nullptr),
      fModal(modal),
      fHideWhenDone(hideWhenDone),
      fLooper(new AnswerLooper(*this)) {}

BFilePanel::~BFilePanel() {
    // From here on the backend's answers are refused, and none is being handled.
    fLooper->Quit();
    if (fShowing) {
        kit::CurrentBackend().FilePanelHidden(this);
    }
    kit::CurrentBackend().FilePanelClosed(this);
}

// Show and Hide hold the panel's looper, so that they never come between an answer's reply and
// the hiding that follows it: a receiver that shows the panel again at once sees it shown.
void BFilePanel::Show() {
    fLooper->Lock();
    if (!fShownBefore) {
        fShownBefore = true;
        std::string folder;
        std::error_code error;
        if (!fSettingPath.empty() && settings::ReadLine(fSettingPath, folder) &&
            folder.starts_with('/') && std::filesystem::is_directory(folder, error)) {
            fDirectory = folder;
        }
        fLooper->Run();
    }
    fShowing = true;
    kit::FilePanelState state;
    state.panel = this;
    state.messenger = BMessenger(fLooper);
    state.directoriesOnly = fNodeFlavors == B_DIRECTORY_NODE;
    state.filesOnly = (fNodeFlavors & B_DIRECTORY_NODE) == 0;
    state.allowMultiple = fAllowMultiple;
    state.modal = fModal;
    state.startDirectory = fDirectory;
    state.nameFilters = fNameFilters;
    state.title = fWindow.Title();
    kit::CurrentBackend().FilePanelShown(state);
    fLooper->Unlock();
}

void BFilePanel::AddNameFilter(const char* label, const char* patterns) {
    fNameFilters.push_back({label != nullptr ? label : "", patterns != nullptr ? patterns : ""});
}

void BFilePanel::RememberDirectory(const char* name) {
    // Later, the panel's looper could be reading the setting's path while it changes.
    kit::StopIfMisused(fShownBefore, "BFilePanel::RememberDirectory: the panel was shown before");
    fSettingPath = name != nullptr ? settings::PathOf(name) : std::string();
}

void BFilePanel::Hide() {
    fLooper->Lock();
    fShowing = false;
    kit::CurrentBackend().FilePanelHidden(this);
    fLooper->Unlock();
}

bool BFilePanel::IsShowing() const {
    return fShowing;
}

void BFilePanel::Answer(const BMessage& answer) {
    // The reply is on its way once the panel is no longer showing.
    if (answer.what == kit::kFilePanelCancelled) {
        fTarget.SendMessage(B_CANCEL);
        Hide();
        return;
    }
    BMessage reply = fMessage ? *fMessage : BMessage(B_REFS_RECEIVED);
    entry_ref first;
    const char* path = nullptr;
    for (int32 i = 0; answer.FindString("path", i, &path) == B_OK; ++i) {
        entry_ref ref;
        if (get_ref_for_path(path, &ref) == B_OK) {
            reply.AddRef("refs", &ref);
            if (!first.IsSet()) {
                first = ref;
            }
        }
        if (!fAllowMultiple) {
            break;
        }
    }
    fTarget.SendMessage(&reply);
    if (fHideWhenDone) {
        Hide();
    }
    if (first.IsSet()) {
        KeepChosenFolder(first);
    }
}

// Kept only when it fits one line; a failure to keep it costs the next run its start folder only.
void BFilePanel::KeepChosenFolder(const entry_ref& chosen) const {
    const std::string& folder = chosen.directory;
    if (!fSettingPath.empty() && std::find(folder.begin(), folder.end(), '\n') == folder.end()) {
        settings::Failure failure;
        settings::Replace(fSettingPath, folder + "\n", failure);
    }
}
