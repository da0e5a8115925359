/*
 * Runs a window as a looper whose views all hang from one top view, which the window makes and
 * deletes itself. The first Show hands the backend a copy of the whole tree; later calls report
 * single changes. Messages aimed at the window come through DispatchMessage, which turns some into
 * a control's invocation, a drop on a view or the window's end, and leaves the rest to BLooper.
 */
#include <AppDefs.h>
#include <Control.h>
#include <View.h>
#include <Window.h>

#include <algorithm>

#include "KitBackend.h"
#include "Misuse.h"
#include "ViewState.h"
#include "WindowRegistry.h"

namespace {

// The view of the tree at that address, if there is one.
BView* FindViewByAddress(BView* root, const void* address) {
    // The address is only compared, never followed, so it may belong to a view that is gone. It
    // must be the BView's own address: a BControl's BInvoker part can lie elsewhere.
    if (root == address) {
        return root;
    }
    for (int32 i = 0; i < root->CountChildren(); ++i) {
        if (BView* found = FindViewByAddress(root->ChildAt(i), address)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32 workspace)
    : BLooper(title),
      fFrame(frame),
      fTitle(title != nullptr ? title : ""),
      fType(type),
      fFlags(flags),
      fWorkspace(workspace),
      fTopView(new BView(frame.OffsetToOrigin(), nullptr, B_FOLLOW_ALL_SIDES, B_WILL_DRAW)) {
    // Attached before registration, so a window found through the registry already has its tree.
    fTopView->AttachTo(this);
    kit::internal::RegisterWindow(this);
}

BWindow::~BWindow() {
    // The backend is told while the views still exist.
    kit::CurrentBackend().WindowClosed(this);
    delete fTopView;
    // Last: once the window has left the registry, QuitAllWindows lets the program end and the
    // handlers that others own may go, while this thread is still on its way out.
    ReleaseHandlers();
    kit::internal::UnregisterWindow(this);
}

void BWindow::Show() {
    fHidden = false;
    // Set once and never cleared here, so the full state is sent on the first Show only.
    if (!fPeerCreated) {
        fPeerCreated = true;
        kit::WindowState state{this,
                               BMessenger(this),
                               fFrame,
                               fTitle,
                               fType,
                               fFlags,
                               kit::internal::StateOf(*fTopView, true)};
        kit::CurrentBackend().WindowShown(state);
    } else {
        kit::CurrentBackend().WindowShownAgain(this);
    }
    Run();
}

void BWindow::Hide() {
    fHidden = true;
    if (fPeerCreated) {
        kit::CurrentBackend().WindowHidden(this);
    }
}

void BWindow::SetTitle(const char* title) {
    kit::StopIfNotOwned(*this, "BWindow::SetTitle");
    fTitle = title != nullptr ? title : "";
    kit::CurrentBackend().WindowTitleChanged(this, fTitle);
}

void BWindow::AddChild(BView* child) {
    fTopView->AddChild(child);
}

bool BWindow::RemoveChild(BView* child) {
    // Only direct children of the top view qualify; a deeper view gives false and stays.
    return child != nullptr && child->Parent() == fTopView && child->RemoveSelf();
}

int32 BWindow::CountChildren() const {
    return fTopView->CountChildren();
}

BView* BWindow::ChildAt(int32 index) const {
    return fTopView->ChildAt(index);
}

BView* BWindow::FindView(const char* name) const {
    for (int32 i = 0; i < fTopView->CountChildren(); ++i) {
        if (BView* found = fTopView->ChildAt(i)->FindView(name)) {
            return found;
        }
    }
    return nullptr;
}

void BWindow::SetPulseRate(bigtime_t rate) {
    kit::StopIfNotOwned(*this, "BWindow::SetPulseRate");
    fPulseRate = rate;
    // A rate of zero or less gives interval 0; a positive one below kMinimumPulseRate is raised to
    // it, while fPulseRate keeps the rate as asked.
    SetTickInterval(rate > 0 ? std::max(rate, kMinimumPulseRate) : 0);
}

void BWindow::Tick() {
    // Depth first, parents before children, as views were added.
    std::vector<BView*> pending{fTopView};
    while (!pending.empty()) {
        BView* view = pending.back();
        pending.pop_back();
        if ((view->Flags() & B_PULSE_NEEDED) != 0) {
            view->Pulse();
        }
        // Pushed last to first because the list pops from its end: with children A and B, A and
        // its subtree pulse before B.
        for (int32 i = view->CountChildren() - 1; i >= 0; --i) {
            pending.push_back(view->ChildAt(i));
        }
    }
}

void BWindow::Quit() {
    // Hidden first, as the base's Quit can delete the window.
    Hide();
    BLooper::Quit();
}

void BWindow::DispatchMessage(BMessage* message, BHandler* handler) {
    if (handler == this && message->what == kit::kInvokeControl) {
        void* source = nullptr;
        // Without a "source" field this stays null, which matches no view.
        message->FindPointer("source", &source);
        // Only a control of this window is invoked, whatever the message says.
        if (BView* view = FindViewByAddress(fTopView, source)) {
            if (auto* control = dynamic_cast<BControl*>(view); control && control->IsEnabled()) {
                control->Invoke();
            }
        }
        return;
    }
    if (handler == this && message->what == kit::kDropped) {
        void* source = nullptr;
        message->FindPointer("source", &source);
        BView* view = FindViewByAddress(fTopView, source);
        BMessage drop(B_SIMPLE_DATA);
        entry_ref ref;
        // Ends at the first missing index; without refs the drop is still delivered, empty.
        for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; ++i) {
            drop.AddRef("refs", &ref);
        }
        BLooper::DispatchMessage(&drop, view != nullptr ? view : fTopView);
        return;
    }
    if (handler == this && message->what == kit::internal::kEndWindow) {
        Quit();
        return;
    }
    BLooper::DispatchMessage(message, handler);
}
