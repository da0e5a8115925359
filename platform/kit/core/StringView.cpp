/*
 * Holds a label's text and alignment, storing null text as empty. Setters check window ownership
 * before the change and report after it, because the report copies the current state.
 */
#include <StringView.h>

BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode,
                         uint32 flags)
    : BView(frame, name, resizingMode, flags), fText(text != nullptr ? text : "") {}

void BStringView::SetText(const char* text) {
    CheckWindowOwned("BStringView::SetText");
    fText = text != nullptr ? text : "";
    StateChanged();
}

void BStringView::SetAlignment(alignment flag) {
    CheckWindowOwned("BStringView::SetAlignment");
    fAlignment = flag;
    StateChanged();
}
