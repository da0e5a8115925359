#include <AppDefs.h>
#include <Application.h>
#include <FilePanel.h>

#include "KitBackend.h"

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
      fHideWhenDone(hideWhenDone) {}

BFilePanel::~BFilePanel() {
    if (fShowing) {
        kit::CurrentBackend().FilePanelHidden(this);
    }
}

void BFilePanel::Show() {
    fShowing = true;
    kit::FilePanelState state;
    state.panel = this;
    state.directoriesOnly = fNodeFlavors == B_DIRECTORY_NODE;
    state.filesOnly = (fNodeFlavors & B_DIRECTORY_NODE) == 0;
    state.allowMultiple = fAllowMultiple;
    state.modal = fModal;
    state.startDirectory = fDirectory;
    state.nameFilters = fNameFilters;
    kit::CurrentBackend().FilePanelShown(state);
}

void BFilePanel::AddNameFilter(const char* label, const char* patterns) {
    fNameFilters.push_back({label != nullptr ? label : "", patterns != nullptr ? patterns : ""});
}

void BFilePanel::Hide() {
    fShowing = false;
    kit::CurrentBackend().FilePanelHidden(this);
}

bool BFilePanel::IsShowing() const {
    return fShowing;
}

void BFilePanel::ReportChoice(const std::vector<std::string>& paths) {
    BMessage reply = fMessage ? *fMessage : BMessage(B_REFS_RECEIVED);
    for (const std::string& path : paths) {
        entry_ref ref;
        if (get_ref_for_path(path.c_str(), &ref) == B_OK) {
            reply.AddRef("refs", &ref);
        }
        if (!fAllowMultiple) {
            break;
        }
    }
    if (fHideWhenDone) {
        Hide();
    }
    fTarget.SendMessage(&reply);
}

void BFilePanel::ReportCancel() {
    Hide();
    fTarget.SendMessage(B_CANCEL);
}
