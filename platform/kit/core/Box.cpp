/*
 * Keeps a box's label and border; each setter checks the window's ownership first and reports the
 * change once the value is stored.
 */
#include <Box.h>

BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags, border_style border)
    : BView(frame, name, resizingMode, flags), fBorder(border) {}

void BBox::SetLabel(const char* label) {
    CheckWindowOwned("BBox::SetLabel");
    fLabel = label != nullptr ? label : "";
    StateChanged();
}

void BBox::SetBorder(border_style border) {
    CheckWindowOwned("BBox::SetBorder");
    fBorder = border;
    StateChanged();
}
