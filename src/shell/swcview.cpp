#include "swcview.h"

#include <AppDefs.h>
#include <Messenger.h>

bool is_transfer = false;

namespace {

constexpr const char* kCreditLine1 = "Dravlet for Linux";
constexpr const char* kCreditLine2 = "Super NES images and Super Wild Card";
constexpr const char* kCreditLine3 = "Free software";

// What the file panel lists: the images first, by the names copiers and tools give them (split
// images end in .1, .2, ...: the first part is the one to choose); everything when the user asks.
constexpr const char* kImageFilterLabel = "Super NES images";
constexpr const char* kImagePatterns = "*.sfc *.smc *.swc *.fig *.mgd *.1";
constexpr const char* kAllFilesLabel = "All files";
constexpr const char* kAllFilesPattern = "*";

constexpr float kBoxFontSize = 10;
constexpr uint32 kLabelResizingMode = B_FOLLOW_NONE;
constexpr uint32 kLabelFlags = B_WILL_DRAW;
constexpr uint32 kButtonResizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP;
constexpr uint32 kButtonFlags = B_WILL_DRAW | B_NAVIGABLE;

BButton* AddButton(BView* parent, BRect frame, const char* name, const char* label, uint32 what) {
    auto* button =
        new BButton(frame, name, label, new BMessage(what), kButtonResizingMode, kButtonFlags);
    parent->AddChild(button);
    return button;
}

BStringView* AddLabel(BView* parent, BRect frame, const char* name, const char* text,
                      alignment align = B_ALIGN_LEFT) {
    auto* label = new BStringView(frame, name, text, kLabelResizingMode, kLabelFlags);
    label->SetAlignment(align);
    parent->AddChild(label);
    return label;
}

}  // namespace

SwcView::SwcView(BRect frame)
    : BView(frame, nullptr, B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_PULSE_NEEDED | B_NAVIGABLE) {
    infobox = new BBox(BRect(8, 6, 303, 222), nullptr, B_FOLLOW_LEFT | B_FOLLOW_TOP,
                       B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER);
    infobox->SetFontSize(kBoxFontSize);
    infobox->SetLabel("Cartridge Information:");
    AddChild(infobox);

    button1 = AddButton(this, BRect(11, 270, 65, 296), "button1", "Transfer", kTransferCommand);
    button2 =
        AddButton(this, BRect(76, 270, 140, 296), "button2", "Information", kInformationCommand);
    button3 = AddButton(this, BRect(154, 271, 215, 295), "button3", "Unlock", kUnlockCommand);
    button4 = AddButton(this, BRect(230, 270, 294, 295), "button4", "Run Cart", kRunCartCommand);

    sview1 = AddLabel(infobox, BRect(5, 10, 57, 34), "sview1", "Format:");
    sview2 = AddLabel(infobox, BRect(5, 34, 55, 54), "sview2", "Title:");
    sview3 = AddLabel(infobox, BRect(5, 56, 52, 74), "sview3", "Size:");
    sview4 = AddLabel(infobox, BRect(5, 74, 56, 96), "sview4", "Version:");
    sview5 = AddLabel(infobox, BRect(5, 93, 71, 115), "sview5", "Country:");
    sview6 = AddLabel(infobox, BRect(5, 119, 82, 138), "sview6", "Maker:");
    sview7 = AddLabel(infobox, BRect(5, 135, 76, 158), "sview7", "Battery Ram:");
    sview8 = AddLabel(infobox, BRect(5, 161, 74, 181), "sview8", "High-Rom:");
    sview9 = AddLabel(infobox, BRect(5, 183, 77, 203), "sview9", "Intro/Trainer:");
    sview10 = AddLabel(this, BRect(62, 223, 234, 240), "sview10", kCreditLine1, B_ALIGN_CENTER);
    sview11 = AddLabel(this, BRect(15, 240, 288, 254), "sview11", kCreditLine2, B_ALIGN_CENTER);
    sview12 = AddLabel(infobox, BRect(83, 16, 259, 35), "sview12", "");
    sview13 = AddLabel(infobox, BRect(83, 37, 237, 53), "sview13", "");
    sview14 = AddLabel(infobox, BRect(83, 56, 195, 75), "sview14", "");
    sview15 = AddLabel(infobox, BRect(83, 79, 260, 96), "sview15", "");
    sview16 = AddLabel(infobox, BRect(83, 97, 265, 115), "sview16", "");
    sview17 = AddLabel(infobox, BRect(83, 116, 190, 138), "sview17", "");
    sview18 = AddLabel(infobox, BRect(83, 140, 195, 158), "sview18", "");
    sview19 = AddLabel(infobox, BRect(83, 161, 220, 180), "sview19", "");
    sview20 = AddLabel(infobox, BRect(82, 185, 188, 202), "sview20", "");
    sview21 = AddLabel(this, BRect(120, 258, 217, 268), "sview21", kCreditLine3, B_ALIGN_CENTER);
}

// imageref and imagepath go first, in that order, then the children with the base view.
SwcView::~SwcView() = default;

void SwcView::AttachedToWindow() {
    button1->SetTarget(this);
    button2->SetTarget(this);
    button3->SetTarget(this);
    button4->SetTarget(this);
    BView::AttachedToWindow();

    // The file panel and its messenger live as long as the program.
    auto* messenger = new BMessenger(this);
    filepanel = new BFilePanel(B_OPEN_PANEL, messenger, nullptr, B_FILE_NODE, false, nullptr,
                               nullptr, false, true);
    filepanel->AddNameFilter(kImageFilterLabel, kImagePatterns);
    filepanel->AddNameFilter(kAllFilesLabel, kAllFilesPattern);
}

void SwcView::MessageReceived(BMessage* message) {
    switch (message->what) {
        case kInformationCommand:
            is_transfer = false;
            filepanel->Show();
            break;
        case kTransferCommand:
            is_transfer = true;
            filepanel->Show();
            break;
        case kUnlockCommand:
            Unlock();
            break;
        case kRunCartCommand:
            RunCart();
            break;
        case B_REFS_RECEIVED:
            if (message->FindRef("refs", &imageref) != B_OK) {
                break;
            }
            if (is_transfer) {
                StartTransfer();
            } else {
                DisplayInfo();
            }
            break;
        case B_SIMPLE_DATA:
            // Files dropped on the panel, or opened from the command line or the desktop: each is
            // identified as a choice after Information is, and the last one stays on show. A
            // Transfer waiting for its choice in the file panel keeps waiting for it.
            for (int32 i = 0; message->FindRef("refs", i, &imageref) == B_OK; ++i) {
                DisplayInfo();
            }
            break;
        default:
            BView::MessageReceived(message);
            break;
    }
}

// A chosen link stands for the file it points to. A link whose target is gone resolves to nothing:
// the chosen entry itself goes on then, so that the identification's message names the file it
// cannot open.
const char* SwcView::ResolveChosenEntry() {
    if (BEntry(&imageref, true).GetPath(&imagepath) != B_OK) {
        BEntry(&imageref).GetPath(&imagepath);
    }
    return imagepath.Path() != nullptr ? imagepath.Path() : "";
}

void SwcView::DisplayInfo() {
    getcinfo(ResolveChosenEntry());
}

void SwcView::Pulse() {}
