/*
 * Keeps the tree of views and ties it to a window. A subtree that joins a window is attached from
 * the top down and detached from the bottom up, each view becoming a handler of the window in
 * between. Setters change the view's fields and then pass a copy of its state to the backend.
 */
#include <View.h>
#include <Window.h>

#include <algorithm>
#include <cstring>

#include "KitBackend.h"
#include "Misuse.h"
#include "ViewState.h"

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name), fFrame(frame), fResizingMode(resizingMode), fFlags(flags) {}

BView::~BView() {
    for (BView* child : fChildren) {
        // Cleared first, or the child's own destructor would erase it from fChildren while this
        // loop walks that list.
        child->fParent = nullptr;
        delete child;
    }
    if (fParent != nullptr) {
        auto& siblings = fParent->fChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void BView::AttachedToWindow() {}

void BView::DetachedFromWindow() {}

void BView::Pulse() {}

// As on the platform, a message a view does not handle goes on to its parent: a file dropped on
// a label reaches the view that holds it.
void BView::MessageReceived(BMessage* message) {
    if (fParent != nullptr) {
        fParent->MessageReceived(message);
        return;
    }
    BHandler::MessageReceived(message);
}

void BView::AddChild(BView* child) {
    if (child == nullptr || child->fParent != nullptr) {
        kit::StopIfMisused(child != nullptr, "BView::AddChild: the view already has a parent");
        return;
    }
    // The child is linked before it is attached, so its AttachedToWindow can already see its
    // parent.
    child->fParent = this;
    fChildren.push_back(child);
    if (fWindow != nullptr) {
        child->AttachTo(fWindow);
    }
}

// Only unlinks the view, without deleting it: the caller must then delete it or add it elsewhere.
// Detaching comes first, while the parent is still set.
bool BView::RemoveSelf() {
    if (fParent == nullptr) {
        return false;
    }
    if (fWindow != nullptr) {
        DetachFromWindow();
    }
    auto& siblings = fParent->fChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    fParent = nullptr;
    return true;
}

BView* BView::ChildAt(int32 index) const {
    if (index < 0 || index >= CountChildren()) {
        return nullptr;
    }
    return fChildren[static_cast<size_t>(index)];
}

// Tests the view itself, then its children depth first, so the first of several views with the
// same name wins.
BView* BView::FindView(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    if (Name() != nullptr && std::strcmp(Name(), name) == 0) {
        return const_cast<BView*>(this);
    }
    for (BView* child : fChildren) {
        if (BView* found = child->FindView(name)) {
            return found;
        }
    }
    return nullptr;
}

void BView::SetViewColor(rgb_color color) {
    CheckWindowOwned("BView::SetViewColor");
    fViewColor = color;
    StateChanged();
}

void BView::SetFontSize(float points) {
    CheckWindowOwned("BView::SetFontSize");
    fFontSize = points;
    StateChanged();
}

void BView::CheckWindowOwned(const char* method) const {
    // A view outside any window has no looper whose lock could be required.
    if (fWindow != nullptr) {
        kit::StopIfNotOwned(*fWindow, method);
    }
}

void BView::StateChanged() {
    // Before the window's first Show there is nothing to update: that Show hands over the whole
    // tree with the values set so far.
    if (fWindow != nullptr && fWindow->fPeerCreated) {
        kit::CurrentBackend().ViewChanged(fWindow, kit::internal::StateOf(*this, false));
    }
}

void BView::AttachTo(BWindow* window) {
    fWindow = window;
    window->AddHandler(this);
    AttachedToWindow();
    for (BView* child : fChildren) {
        child->AttachTo(window);
    }
}

void BView::DetachFromWindow() {
    for (BView* child : fChildren) {
        child->DetachFromWindow();
    }
    // The hook runs while fWindow is still set and the view is still a handler, but after its
    // children have left.
    DetachedFromWindow();
    fWindow->RemoveHandler(this);
    fWindow = nullptr;
}
