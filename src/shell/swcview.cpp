#include "swcview.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Messenger.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "console.h"
#include "identification.h"
#include "panellayout.h"
#include "swcwindow.h"

bool is_transfer = false;

namespace {

constexpr const char* kCreditLine1 = "Dravlet for Linux";
constexpr const char* kCreditLine2 = "Super NES images and Super Wild Card";
constexpr const char* kCreditLine3 = "Free software";

// What the file panel lists: the images first, by the names copiers and tools give them (split
// images end in .1, .2, ...: the first part is the one to choose), and the archives collections
// keep them in; everything when the user asks.
constexpr const char* kImageFilterLabel = "Super NES images";
constexpr const char* kImagePatterns =
    "*.sfc *.smc *.swc *.fig *.mgd *.1 *.zip *.7z *.gz *.ips *.bps *.ups";
constexpr const char* kAllFilesLabel = "All files";
// The one file panel says which command showed it.
constexpr const char* kInformationPanelTitle = "Information: choose an image";
constexpr const char* kTransferPanelTitle = "Transfer: choose an image";
constexpr const char* kAllFilesPattern = "*";
// Where the file panel keeps the folder of the last choice, for the next run to open in.
constexpr const char* kLastFolderSetting = "dravlet/last-folder";

constexpr float kBoxFontSize = 10;

// What the entry at path is, when it is there and no file to identify: a folder, a FIFO, a
// device; nullptr for a regular file, or for one that is not there (the identification's own
// message says so).
const char* NoFileToIdentify(const char* path) {
    struct stat status;
    if (path == nullptr || *path == '\0' || stat(path, &status) != 0 || S_ISREG(status.st_mode)) {
        return nullptr;
    }
    if (S_ISDIR(status.st_mode)) {
        return "a folder";
    }
    return S_ISFIFO(status.st_mode) ? "a FIFO" : "no regular file";
}
constexpr uint32 kLabelResizingMode = B_FOLLOW_NONE;
constexpr uint32 kLabelFlags = B_WILL_DRAW;
constexpr uint32 kButtonResizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP;
constexpr uint32 kButtonFlags = B_WILL_DRAW | B_NAVIGABLE;

PanelChild Button(const char* name, float left, float top, float right, float bottom,
                  const char* text, uint32 command, BButton* SwcView::* member) {
    return {PanelChild::kButton,
            PanelChild::kPanel,
            name,
            left,
            top,
            right,
            bottom,
            text,
            command,
            B_ALIGN_LEFT,
            member,
            nullptr};
}

PanelChild Label(PanelChild::Parent parent, const char* name, float left, float top, float right,
                 float bottom, const char* text, BStringView* SwcView::* member,
                 alignment textAlignment = B_ALIGN_LEFT) {
    return {PanelChild::kLabel, parent,  name,  left, top, right, bottom, text, 0,
            textAlignment,      nullptr, member};
}

constexpr PanelChild::Parent kPanel = PanelChild::kPanel;
constexpr PanelChild::Parent kBox = PanelChild::kBox;

}  // namespace

// clang-format off
const std::array<PanelChild, 25> kPanelLayout = {
    Button("button1", 11, 270, 65, 296, "Transfer", kTransferCommand, &SwcView::button1),
    Button("button2", 76, 270, 140, 296, "Information", kInformationCommand, &SwcView::button2),
    Button("button3", 154, 271, 215, 295, "Unlock", kUnlockCommand, &SwcView::button3),
    Button("button4", 230, 270, 294, 295, "Run Cart", kRunCartCommand, &SwcView::button4),
    Label(kBox, "sview1", 5, 10, 57, 34, kPanelCaptions[kFormatLine], &SwcView::sview1),
    Label(kBox, "sview2", 5, 34, 55, 54, kPanelCaptions[kTitleLine], &SwcView::sview2),
    Label(kBox, "sview3", 5, 56, 52, 74, kPanelCaptions[kSizeLine], &SwcView::sview3),
    Label(kBox, "sview4", 5, 74, 56, 96, kPanelCaptions[kVersionLine], &SwcView::sview4),
    Label(kBox, "sview5", 5, 93, 71, 115, kPanelCaptions[kCountryLine], &SwcView::sview5),
    Label(kBox, "sview6", 5, 119, 82, 138, kPanelCaptions[kMakerLine], &SwcView::sview6),
    Label(kBox, "sview7", 5, 135, 76, 158, kPanelCaptions[kBatteryRamLine], &SwcView::sview7),
    Label(kBox, "sview8", 5, 161, 74, 181, kPanelCaptions[kHighRomLine], &SwcView::sview8),
    Label(kBox, "sview9", 5, 183, 77, 203, kPanelCaptions[kIntroTrainerLine], &SwcView::sview9),
    Label(kPanel, "sview10", 62, 223, 234, 240, kCreditLine1, &SwcView::sview10, B_ALIGN_CENTER),
    Label(kPanel, "sview11", 15, 240, 288, 254, kCreditLine2, &SwcView::sview11, B_ALIGN_CENTER),
    Label(kBox, "sview12", 83, 16, 259, 35, "", &SwcView::sview12),
    Label(kBox, "sview13", 83, 37, 237, 53, "", &SwcView::sview13),
    Label(kBox, "sview14", 83, 56, 195, 75, "", &SwcView::sview14),
    Label(kBox, "sview15", 83, 79, 260, 96, "", &SwcView::sview15),
    Label(kBox, "sview16", 83, 97, 265, 115, "", &SwcView::sview16),
    Label(kBox, "sview17", 83, 116, 190, 138, "", &SwcView::sview17),
    Label(kBox, "sview18", 83, 140, 195, 158, "", &SwcView::sview18),
    Label(kBox, "sview19", 83, 161, 220, 180, "", &SwcView::sview19),
    Label(kBox, "sview20", 82, 185, 188, 202, "", &SwcView::sview20),
    Label(kPanel, "sview21", 120, 258, 217, 268, kCreditLine3, &SwcView::sview21, B_ALIGN_CENTER),
};
// clang-format on

SwcView::SwcView(BRect frame)
    : BView(frame, nullptr, B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_PULSE_NEEDED | B_NAVIGABLE) {
    infobox = new BBox(BRect(8, 6, 303, 222), nullptr, B_FOLLOW_LEFT | B_FOLLOW_TOP,
                       B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER);
    infobox->SetFontSize(kBoxFontSize);
    infobox->SetLabel("Cartridge Information:");
    AddChild(infobox);

    // Each child is made, kept in its member and added to its parent before the next one.
    for (const PanelChild& child : kPanelLayout) {
        BView* parent = child.parent == PanelChild::kBox ? static_cast<BView*>(infobox) : this;
        if (child.kind == PanelChild::kButton) {
            auto* button =
                new BButton(child.Frame(), child.name, child.text, new BMessage(child.command),
                            kButtonResizingMode, kButtonFlags);
            this->*child.button = button;
            parent->AddChild(button);
        } else {
            auto* label = new BStringView(child.Frame(), child.name, child.text, kLabelResizingMode,
                                          kLabelFlags);
            label->SetAlignment(child.textAlignment);
            this->*child.label = label;
            parent->AddChild(label);
        }
    }
}

// The file panel goes first, then imageref and imagepath, in that order, then the children with
// the base view.
SwcView::~SwcView() {
    delete filepanel;
}

void SwcView::AttachedToWindow() {
    button1->SetTarget(this);
    button2->SetTarget(this);
    button3->SetTarget(this);
    button4->SetTarget(this);
    BView::AttachedToWindow();

    // The file panel lives as long as the panel view; it keeps a copy of the messenger.
    BMessenger messenger(this);
    // Several files at once: an image with its patches.
    filepanel = new BFilePanel(B_OPEN_PANEL, &messenger, nullptr, B_FILE_NODE, true, nullptr,
                               nullptr, false, true);
    filepanel->AddNameFilter(kImageFilterLabel, kImagePatterns);
    filepanel->AddNameFilter(kAllFilesLabel, kAllFilesPattern);
    filepanel->RememberDirectory(kLastFolderSetting);
}

namespace {

// What the user starts: a button's press, the file panel's choice, a drop or a file opened with
// the program.
bool IsUserInput(uint32 what) {
    switch (what) {
        case kInformationCommand:
        case kTransferCommand:
        case kUnlockCommand:
        case kRunCartCommand:
        case B_REFS_RECEIVED:
        case B_SIMPLE_DATA:
            return true;
        default:
            return false;
    }
}

}  // namespace

void SwcView::MessageReceived(BMessage* message) {
    if (dropinput && IsUserInput(message->what)) {
        return;
    }
    switch (message->what) {
        case kInformationCommand:
            is_transfer = false;
            filepanel->Window()->SetTitle(kInformationPanelTitle);
            filepanel->Show();
            break;
        case kTransferCommand:
            is_transfer = true;
            filepanel->Window()->SetTitle(kTransferPanelTitle);
            filepanel->Show();
            break;
        case kUnlockCommand:
            Unlock();
            break;
        case kRunCartCommand:
            RunCart();
            break;
        case B_REFS_RECEIVED:
            if (message->FindRef("refs", &imageref) != B_OK || !TakeChoice(message)) {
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
            // A command line's "ARCHIVE:MEMBER" comes as the archive's entry with its member.
            // What is no file to identify (a folder, a FIFO) is passed over and named once.
            // An image dropped with its patches is shown patched.
            {
                if (!TakeChoice(message)) {
                    break;
                }
                if (!imagepatches.empty()) {
                    DisplayInfo();
                    break;
                }
                std::string passedOver;
                for (int32 i = 0; message->FindRef("refs", i, &imageref) == B_OK; ++i) {
                    const char* member = nullptr;
                    imagemember =
                        message->FindString(kMemberField, i, &member) == B_OK ? member : "";
                    if (const char* kind = NoFileToIdentify(ResolveChosenEntry())) {
                        passedOver += (passedOver.empty() ? "" : ", ") +
                                      std::string(imagepath.Path()) + " (" + kind + ")";
                        continue;
                    }
                    DisplayInfo();
                }
                if (!passedOver.empty()) {
                    PrintOnConsole("\nNot identified, as no image files: " + passedOver + ".\n");
                }
            }
            break;
        case kUploadEnded: {
            dropinput = false;
            EnableButtons(true);
            // The title tells the upload has ended once the buttons take presses again.
            const char* title = kProgramTitle;
            message->FindString(kTitleField, &title);
            ShowTitle(title);
            break;
        }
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
    std::string note;
    std::string refusal;
    const std::string image = ChosenImage(false, note, refusal);
    if (image.empty()) {
        StopAlert(refusal);
        return;
    }
    if (!ApplyChosenPatches(image, "Nothing was identified.")) {
        return;
    }
    ShowInformation(image.c_str());
    if (!note.empty()) {
        (new BAlert("Dravlet", note.c_str(), "OK"))->Go();
    }
}

void SwcView::Pulse() {}
