// The panel's children as the panel view makes them: each row one button or label, in the order
// of creation, with its parent, its frame (inclusive edges, in the parent's coordinates), its text
// and what it sends or how it aligns its text. The panel view's constructor makes them from here.
#pragma once

#include <InterfaceDefs.h>
#include <Rect.h>

#include <array>
#include <cstddef>

#include "swcview.h"

struct PanelChild {
    enum Kind { kButton, kLabel };
    enum Parent { kPanel, kBox };

    Kind kind;
    Parent parent;
    const char* name;
    float left, top, right, bottom;
    const char* text;
    uint32 command;           // a button's message code
    alignment textAlignment;  // a label's
    BButton* SwcView::* button;
    BStringView* SwcView::* label;

    BRect Frame() const { return BRect(left, top, right, bottom); }
};

extern const std::array<PanelChild, 25> kPanelLayout;
