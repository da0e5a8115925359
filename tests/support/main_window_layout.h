// The main window's layout as the panel must build it: every child, in the order of creation,
// with its parent, frame (inclusive edges, in the parent's coordinates), text and alignment.
#pragma once

#include <InterfaceDefs.h>

namespace testsupport {

// Tells which view a row's frame is measured from, so equal numbers can mean different places: top
// 10 of sview1 counts from the top of the box, while top 270 of button1 counts from the top of the
// panel.
enum class LayoutParent { Panel, Box };
enum class LayoutKind { Button, Label };

struct LayoutRow {
    const char* name;
    LayoutKind kind;
    LayoutParent parent;
    // Both edges belong to the child, so button1 spans 65 - 11 + 1 = 55 columns and 296 - 270 + 1
    // = 27 rows.
    int left, top, right, bottom;
    // Code that reads a row has to test this for null before it compares the text or makes a
    // std::string of it.
    const char* text;  // null for a credit line, whose wording is free
    alignment textAlignment;
};

// Rows must not be regrouped by parent, since their order is part of the description: sview10 and
// sview11 are panel children created between two runs of box labels. Frames may overlap: sview4
// ends at 96 and sview5 begins at 93, so they share rows 93 to 96. Labels sview12 to sview19 begin
// at column 83, but sview20 at 82.
inline constexpr LayoutRow kMainWindowLayout[] = {
    {"button1", LayoutKind::Button, LayoutParent::Panel, 11, 270, 65, 296, "Transfer",
     B_ALIGN_LEFT},
    {"button2", LayoutKind::Button, LayoutParent::Panel, 76, 270, 140, 296, "Information",
     B_ALIGN_LEFT},
    {"button3", LayoutKind::Button, LayoutParent::Panel, 154, 271, 215, 295, "Unlock",
     B_ALIGN_LEFT},
    {"button4", LayoutKind::Button, LayoutParent::Panel, 230, 270, 294, 295, "Run Cart",
     B_ALIGN_LEFT},
    {"sview1", LayoutKind::Label, LayoutParent::Box, 5, 10, 57, 34, "Format:", B_ALIGN_LEFT},
    {"sview2", LayoutKind::Label, LayoutParent::Box, 5, 34, 55, 54, "Title:", B_ALIGN_LEFT},
    {"sview3", LayoutKind::Label, LayoutParent::Box, 5, 56, 52, 74, "Size:", B_ALIGN_LEFT},
    {"sview4", LayoutKind::Label, LayoutParent::Box, 5, 74, 56, 96, "Version:", B_ALIGN_LEFT},
    {"sview5", LayoutKind::Label, LayoutParent::Box, 5, 93, 71, 115, "Country:", B_ALIGN_LEFT},
    {"sview6", LayoutKind::Label, LayoutParent::Box, 5, 119, 82, 138, "Maker:", B_ALIGN_LEFT},
    {"sview7", LayoutKind::Label, LayoutParent::Box, 5, 135, 76, 158, "Battery Ram:", B_ALIGN_LEFT},
    {"sview8", LayoutKind::Label, LayoutParent::Box, 5, 161, 74, 181, "High-Rom:", B_ALIGN_LEFT},
    {"sview9", LayoutKind::Label, LayoutParent::Box, 5, 183, 77, 203,
     "Intro/Trainer:", B_ALIGN_LEFT},
    {"sview10", LayoutKind::Label, LayoutParent::Panel, 62, 223, 234, 240, nullptr, B_ALIGN_CENTER},
    {"sview11", LayoutKind::Label, LayoutParent::Panel, 15, 240, 288, 254, nullptr, B_ALIGN_CENTER},
    {"sview12", LayoutKind::Label, LayoutParent::Box, 83, 16, 259, 35, "", B_ALIGN_LEFT},
    {"sview13", LayoutKind::Label, LayoutParent::Box, 83, 37, 237, 53, "", B_ALIGN_LEFT},
    {"sview14", LayoutKind::Label, LayoutParent::Box, 83, 56, 195, 75, "", B_ALIGN_LEFT},
    {"sview15", LayoutKind::Label, LayoutParent::Box, 83, 79, 260, 96, "", B_ALIGN_LEFT},
    {"sview16", LayoutKind::Label, LayoutParent::Box, 83, 97, 265, 115, "", B_ALIGN_LEFT},
    {"sview17", LayoutKind::Label, LayoutParent::Box, 83, 116, 190, 138, "", B_ALIGN_LEFT},
    {"sview18", LayoutKind::Label, LayoutParent::Box, 83, 140, 195, 158, "", B_ALIGN_LEFT},
    {"sview19", LayoutKind::Label, LayoutParent::Box, 83, 161, 220, 180, "", B_ALIGN_LEFT},
    {"sview20", LayoutKind::Label, LayoutParent::Box, 82, 185, 188, 202, "", B_ALIGN_LEFT},
    {"sview21", LayoutKind::Label, LayoutParent::Panel, 120, 258, 217, 268, nullptr,
     B_ALIGN_CENTER},
};

}  // namespace testsupport
