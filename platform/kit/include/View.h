// Views: rectangles of a window, arranged in a tree.
#pragma once

#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Rect.h>

#include <vector>

class BWindow;

class BView : public BHandler {
public:
    // frame is in the parent's coordinates.
    BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
    // Deletes the children with the view.
    ~BView() override;

    // Called, parent before children, when the view is attached to a window.
    virtual void AttachedToWindow();
    virtual void DetachedFromWindow();
    // Called on the window's thread at the window's pulse rate, for views with B_PULSE_NEEDED.
    virtual void Pulse();
    void MessageReceived(BMessage* message) override;

    void AddChild(BView* child);
    bool RemoveSelf();
    BView* Parent() const { return fParent; }
    BWindow* Window() const { return fWindow; }
    int32 CountChildren() const { return static_cast<int32>(fChildren.size()); }
    BView* ChildAt(int32 index) const;
    // This view or the first descendant with that name, depth first in order of addition.
    BView* FindView(const char* name) const;

    BRect Frame() const { return fFrame; }
    BRect Bounds() const { return fFrame.OffsetToOrigin(); }
    uint32 ResizingMode() const { return fResizingMode; }
    uint32 Flags() const { return fFlags; }

    void SetViewColor(rgb_color color);
    void SetViewColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255) {
        SetViewColor(rgb_color{red, green, blue, alpha});
    }
    rgb_color ViewColor() const { return fViewColor; }

    void SetFontSize(float points);
    float FontSize() const { return fFontSize; }
    // The platform's plain font is 10 points, its points pixels of the screen: the size the
    // frames of a layout are made for.
    static constexpr float kPlainFontSize = 10;

protected:
    // A setter first makes sure that the caller owns the view's window (BLooper::IsOwnedByCaller),
    // if it is in one: the kit's misuse checks stop the program otherwise. method names the setter.
    void CheckWindowOwned(const char* method) const;
    // Tells the window's peer, if it has one, that this view's own state changed.
    void StateChanged();

private:
    friend class BWindow;

    void AttachTo(BWindow* window);
    void DetachFromWindow();

    BRect fFrame;
    uint32 fResizingMode;
    uint32 fFlags;
    rgb_color fViewColor{255, 255, 255, 255};
    float fFontSize = kPlainFontSize;
    BView* fParent = nullptr;
    BWindow* fWindow = nullptr;
    std::vector<BView*> fChildren;
};
