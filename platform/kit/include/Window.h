// Windows: a looper with its own thread and a tree of views.
#pragma once

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Rect.h>

#include <string>

class BView;

class BWindow : public BLooper {
public:
    // frame is the content area in screen coordinates.
    BWindow(BRect frame, const char* title, window_type type, uint32 flags,
            uint32 workspace = B_CURRENT_WORKSPACE);
    ~BWindow() override;

    // Puts the window on screen; the first Show starts the window's thread.
    void Show();
    void Hide();
    bool IsHidden() const { return fHidden; }

    // Its setters, as those of its views, need the caller to own the window (IsOwnedByCaller).
    void SetTitle(const char* title);
    const char* Title() const { return fTitle.c_str(); }

    BRect Frame() const { return fFrame; }
    BRect Bounds() const { return fFrame.OffsetToOrigin(); }
    window_type Type() const { return fType; }
    uint32 Flags() const { return fFlags; }
    uint32 Workspaces() const { return fWorkspace; }

    // Adds a view to the window's top level; it and its children are attached at once.
    void AddChild(BView* child);
    bool RemoveChild(BView* child);
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;
    // The first view of the window's tree with that name, depth first in order of addition.
    BView* FindView(const char* name) const;

    // How often views that ask for pulses get them. The kit spaces pulses at least
    // kMinimumPulseRate apart, so a window that asks for pulses costs nothing while idle.
    void SetPulseRate(bigtime_t rate);
    bigtime_t PulseRate() const { return fPulseRate; }
    static constexpr bigtime_t kMinimumPulseRate = 100000;

    void Quit() override;
    void DispatchMessage(BMessage* message, BHandler* handler) override;

    // The view that holds the window's top-level views; it spans Bounds().
    BView* TopView() const { return fTopView; }

protected:
    void Tick() override;

private:
    friend class BView;

    BRect fFrame;
    std::string fTitle;
    window_type fType;
    uint32 fFlags;
    uint32 fWorkspace;
    bigtime_t fPulseRate = 500000;
    bool fHidden = true;
    bool fPeerCreated = false;
    BView* fTopView;
};
