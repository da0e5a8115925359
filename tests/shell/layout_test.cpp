// The main window as the kit's core holds it: every view where the layout puts it.
#include <gtest/gtest.h>

#include <Box.h>
#include <Button.h>
#include <StringView.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "panellayout.h"
#include "swcview.h"
#include "swcwindow.h"

namespace {

// Builds the main window without showing it, so no message loop runs and the tests can read its
// views directly. Some tests hold the window, the box and the rows of kPanelLayout to exact
// frames, modes and flags. Another checks relations between frames that have to survive a change
// of the numbers, with small helpers for middles, containment and overlap. The last ones follow
// pointers, from members to views and from messengers to the panel. A window ends through Quit(),
// which destroys it, so the unique_ptr needs this deleter in place of delete.
struct WindowCloser {
    void operator()(SwcWindow* window) const { window->Quit(); }
};

class MainWindowLayout : public testing::Test {
protected:
    std::unique_ptr<SwcWindow, WindowCloser> window{new SwcWindow(kMainWindowFrame)};
    // Owned by the window and read from it, so it has to be declared after it.
    SwcView* panel = window->PanelView();
};

std::vector<std::string> ChildNames(const BView* parent) {
    std::vector<std::string> names;
    for (int32 i = 0; i < parent->CountChildren(); ++i) {
        const char* name = parent->ChildAt(i)->Name();
        // A view may have no name, and a std::string must not be built from a null pointer; the
        // placeholder keeps such a child in the list at its place.
        names.push_back(name != nullptr ? name : "(no name)");
    }
    return names;
}

TEST_F(MainWindowLayout, WindowIsTheFixedDravletWindowFilledByThePanel) {
    EXPECT_EQ(window->Frame(), BRect(271, 129, 580, 431));
    // A BRect includes its right and bottom edges, so the pixels are one more than the difference:
    // 580 - 271 = 309 gives 310 across, 431 - 129 = 302 gives 303 down.
    EXPECT_EQ(window->Bounds().IntegerWidth() + 1, 310);
    EXPECT_EQ(window->Bounds().IntegerHeight() + 1, 303);
    EXPECT_STREQ(window->Title(), "Dravlet");
    EXPECT_EQ(window->Type(), B_TITLED_WINDOW);
    EXPECT_EQ(window->Flags(), B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
    EXPECT_EQ(window->Workspaces(), B_CURRENT_WORKSPACE);

    ASSERT_EQ(window->CountChildren(), 1);
    EXPECT_EQ(window->ChildAt(0), panel);
    // In the window's own coordinates, which start at 0: the same 310 by 303 pixels, so the panel
    // leaves no margin.
    EXPECT_EQ(panel->Frame(), BRect(0, 0, 309, 302));
    EXPECT_EQ(panel->Name(), nullptr);
    EXPECT_EQ(panel->ResizingMode(), B_FOLLOW_ALL_SIDES);
    EXPECT_EQ(panel->Flags(), B_WILL_DRAW | B_PULSE_NEEDED | B_NAVIGABLE);
    EXPECT_EQ(panel->ViewColor(), (rgb_color{230, 230, 230, 255}));
}

TEST_F(MainWindowLayout, BoxHoldsTheCaptionsThenTheValueLabels) {
    BBox* box = panel->infobox;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Parent(), panel);
    EXPECT_EQ(box->Frame(), BRect(8, 6, 303, 222));
    EXPECT_EQ(box->Name(), nullptr);
    EXPECT_STREQ(box->Label(), "Cartridge Information:");
    EXPECT_EQ(box->Border(), B_FANCY_BORDER);
    EXPECT_EQ(box->FontSize(), 10);
    EXPECT_EQ(box->ResizingMode(), B_FOLLOW_LEFT | B_FOLLOW_TOP);
    EXPECT_EQ(box->Flags(), B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP);
}

TEST_F(MainWindowLayout, ChildrenComeInTheOrderOfCreation) {
    // The box has no row in the table and no name, so its placeholder is put in by hand.
    std::vector<std::string> panelOrder{"(no name)"};  // the box comes first
    std::vector<std::string> boxOrder;
    // One table describes the children of two parents. Splitting it by parent keeps the order of
    // the rows within each, and that must be the order in which the views were added.
    for (const PanelChild& row : kPanelLayout) {
        (row.parent == PanelChild::kPanel ? panelOrder : boxOrder).push_back(row.name);
    }
    EXPECT_EQ(ChildNames(panel), panelOrder);
    EXPECT_EQ(ChildNames(panel->infobox), boxOrder);
}

TEST_F(MainWindowLayout, EveryChildIsMadeAsItsRowSaysWithTheModeAndFlagsOfItsKind) {
    // Indexed by row.parent, so the entries must stand in the order of the values of PanelChild's
    // parent enum.
    const BView* parents[] = {panel, panel->infobox};
    for (const PanelChild& row : kPanelLayout) {
        SCOPED_TRACE(row.name);
        BView* view = window->FindView(row.name);
        // Leaves the whole test, not just this row, as the lines below use the pointer.
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Parent(), parents[row.parent]);
        EXPECT_EQ(view->Frame(), row.Frame());
        EXPECT_EQ(view->FontSize(), BView::kPlainFontSize);
        if (row.kind == PanelChild::kButton) {
            // Gives null if the view is of another kind than the row says, which the next line
            // catches.
            auto* button = dynamic_cast<BButton*>(view);
            ASSERT_NE(button, nullptr);
            // The row holds a pointer to a member of SwcView; this checks that the very member it
            // names was set to the view found by name.
            EXPECT_EQ(panel->*row.button, button);
            EXPECT_STREQ(button->Label(), row.text);
            EXPECT_EQ(button->Command(), row.command);
            EXPECT_EQ(button->ResizingMode(), B_FOLLOW_LEFT | B_FOLLOW_TOP);
            EXPECT_EQ(button->Flags(), B_WILL_DRAW | B_NAVIGABLE);
            // The button's message carries its command and nothing else.
            EXPECT_EQ(button->Message()->CountFields(), 0);
        } else {
            auto* label = dynamic_cast<BStringView*>(view);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(panel->*row.label, label);
            EXPECT_STREQ(label->Text(), row.text);
            EXPECT_EQ(label->Alignment(), row.textAlignment);
            EXPECT_EQ(label->ResizingMode(), B_FOLLOW_NONE);
            EXPECT_EQ(label->Flags(), B_WILL_DRAW);
        }
    }
}

// Compares labels of different heights by their centre, where their tops or bottoms would differ
// even on one line.
float Middle(const BView* view) {
    return (view->Frame().top + view->Frame().bottom) / 2;
}

// Both rectangles must be in the same coordinates. Touching the outer edge still counts as inside.
bool Inside(const BRect& inner, const BRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Edges belong to a BRect, so a shared one is an overlap: a right edge at 100 meets a left edge at
// 100, but not one at 101.
bool Overlap(const BRect& one, const BRect& other) {
    return one.left <= other.right && other.left <= one.right && one.top <= other.bottom &&
           other.top <= one.bottom;
}

// Lines of text, one under the other: each at least a line of the plain font below the one
// before, so that no two texts are drawn over each other.
void ExpectStacked(const std::vector<BView*>& lines) {
    // The views must be given from top to bottom: a pair in the wrong order gives a negative
    // distance and fails. With fewer than two there is nothing to compare.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_GE(Middle(lines[i]) - Middle(lines[i - 1]), BView::kPlainFontSize)
            << lines[i - 1]->Name() << " and " << lines[i]->Name();
    }
}

// What the layout must keep whatever its numbers: everything within its parent, each caption on
// the line of its value and left of it, the lines of the box and the credit lines apart, the
// buttons side by side below everything else.
TEST_F(MainWindowLayout, LabelsSitInTheBoxBesideTheirCaptionsAndNothingLiesOverAnother) {
    for (const PanelChild& row : kPanelLayout) {
        BView* view = window->FindView(row.name);
        ASSERT_NE(view, nullptr) << row.name;
        // A frame is given in its parent's coordinates, as are the parent's bounds, so the two
        // compare directly for children of the panel and of the box alike.
        EXPECT_TRUE(Inside(view->Frame(), view->Parent()->Bounds())) << row.name;
    }
    EXPECT_TRUE(Inside(panel->infobox->Frame(), panel->Bounds()));

    // Captions and values are paired by position: sview1 with sview12, up to sview9 with sview20.
    // The numbers left out, 10, 11 and 21, are the credit lines checked further down.
    BStringView* const captions[] = {panel->sview1, panel->sview2, panel->sview3,
                                     panel->sview4, panel->sview5, panel->sview6,
                                     panel->sview7, panel->sview8, panel->sview9};
    BStringView* const values[] = {panel->sview12, panel->sview13, panel->sview14,
                                   panel->sview15, panel->sview16, panel->sview17,
                                   panel->sview18, panel->sview19, panel->sview20};
    for (std::size_t line = 0; line < std::size(captions); ++line) {
        SCOPED_TRACE(captions[line]->Text());
        EXPECT_LT(captions[line]->Frame().right, values[line]->Frame().left);
        // A caption and its value may differ in height or sit slightly apart, so their centres may
        // be up to four pixels from each other.
        EXPECT_LE(std::abs(Middle(captions[line]) - Middle(values[line])), 4.0f);
        // Starts after the current line, so each pair of values is compared once and no label with
        // itself.
        for (std::size_t other = line + 1; other < std::size(values); ++other) {
            EXPECT_FALSE(Overlap(values[line]->Frame(), values[other]->Frame()))
                << values[other]->Name();
        }
    }
    ExpectStacked({std::begin(captions), std::end(captions)});
    ExpectStacked({std::begin(values), std::end(values)});
    // The third credit line is sview21, numbered after the value labels. It is the lowest, which
    // is why the buttons are measured against it below.
    ExpectStacked({panel->sview10, panel->sview11, panel->sview21});
    EXPECT_GE(panel->sview10->Frame().top, panel->infobox->Frame().bottom) << "credits below box";

    BButton* const buttons[] = {panel->button1, panel->button2, panel->button3, panel->button4};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        EXPECT_GT(buttons[i]->Frame().top, panel->sview21->Frame().bottom) << "below the credits";
        // The first button has no left neighbour; without this test the index would go below zero.
        if (i > 0) {
            EXPECT_LT(buttons[i - 1]->Frame().right, buttons[i]->Frame().left) << "side by side";
        }
    }
}

TEST_F(MainWindowLayout, MembersPointAtTheirViewsAndButtonsAtThePanel) {
    BButton* buttons[] = {panel->button1, panel->button2, panel->button3, panel->button4};
    const uint32 commands[] = {0x524F4D, 0x494E46, 0x554E4C, 0x52554E};  // ROM INF UNL RUN
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        // Names count from 1 and the array from 0: buttons[0] must be the view called "button1".
        EXPECT_EQ(buttons[i], window->FindView(("button" + std::to_string(i + 1)).c_str()));
        EXPECT_EQ(buttons[i]->Command(), commands[i]);
        BLooper* looper = nullptr;
        // Target() returns the handler and fills in its looper. Both matter: a press must reach
        // the panel, and through this window's queue.
        EXPECT_EQ(buttons[i]->Messenger().Target(&looper), panel);
        EXPECT_EQ(looper, window.get());
    }
    BStringView* labels[] = {panel->sview1,  panel->sview2,  panel->sview3,  panel->sview4,
                             panel->sview5,  panel->sview6,  panel->sview7,  panel->sview8,
                             panel->sview9,  panel->sview10, panel->sview11, panel->sview12,
                             panel->sview13, panel->sview14, panel->sview15, panel->sview16,
                             panel->sview17, panel->sview18, panel->sview19, panel->sview20,
                             panel->sview21};
    // The array lists the labels by number, so a member set to the wrong view shows up here with
    // the number of its label.
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(labels[i], window->FindView(("sview" + std::to_string(i + 1)).c_str())) << i + 1;
    }
}

// Several files at once: an image with its patches.
TEST_F(MainWindowLayout, FilePanelChoosesFilesAndRepliesToThePanel) {
    BFilePanel* files = panel->filepanel;
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->PanelMode(), B_OPEN_PANEL);
    EXPECT_EQ(files->NodeFlavors(), static_cast<uint32>(B_FILE_NODE));
    EXPECT_TRUE(files->AllowsMultipleSelection());
    EXPECT_FALSE(files->IsModal());
    EXPECT_TRUE(files->HidesWhenDone());
    EXPECT_TRUE(files->StartDirectory().empty());
    EXPECT_FALSE(files->IsShowing());
    BLooper* looper = nullptr;
    EXPECT_EQ(files->Messenger().Target(&looper), panel);
    EXPECT_EQ(looper, window.get());
}

}  // namespace
