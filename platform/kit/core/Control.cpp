/*
 * Holds a control's label and enabled state, calling StateChanged after changes, and makes the
 * window its target on attachment if it has none yet.
 */
#include <Control.h>
#include <Window.h>

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
                   uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags),
      BInvoker(message),
      fLabel(label != nullptr ? label : "") {}

void BControl::AttachedToWindow() {
    if (!HasTarget()) {
        SetTarget(Window());
    }
    BView::AttachedToWindow();
}

void BControl::SetLabel(const char* label) {
    CheckWindowOwned("BControl::SetLabel");
    fLabel = label != nullptr ? label : "";
    StateChanged();
}

void BControl::SetEnabled(bool enabled) {
    CheckWindowOwned("BControl::SetEnabled");
    // The window check comes first, so even a call that changes nothing must pass it.
    if (enabled == fEnabled) {
        return;
    }
    fEnabled = enabled;
    StateChanged();
}
