// The panel view: the window's one view, which carries the program's state and dispatches its
// work. The identification of an image and the copier link are rooms of their own below it; the
// panel view's methods that the program's actions start are their entry points: they show an
// identification on the panel and follow the copier link through its observer.
#pragma once

#include <Box.h>
#include <Button.h>
#include <Entry.h>
#include <FilePanel.h>
#include <Path.h>
#include <StringView.h>
#include <View.h>

#include <cstdint>
#include <string>
#include <vector>

#include "copierlink.h"
#include "heldimages.h"
#include "namedimage.h"

// Application signature.
extern const char* APP_SIG;

// Whether the file panel was last shown for Transfer (true) or Information (false).
extern bool is_transfer;

// Results of the last identification: the HiROM flag (-1 before the first one), the copier hint
// (an index into the format names, 0 for none) and the battery RAM size in Kbit.
extern int h;
extern int kk;
extern int ramsize;

// Message codes of the four buttons, the four-character constants 'ROM', 'INF', 'UNL' and 'RUN'.
enum : uint32 {
    kTransferCommand = 0x524F4D,
    kInformationCommand = 0x494E46,
    kUnlockCommand = 0x554E4C,
    kRunCartCommand = 0x52554E,
    // Posted by the panel view to itself when an upload ends, with the title that says how
    // (kTitleField): what the user did meanwhile is queued before it, and dropped.
    kUploadEnded = 0x55454E44,  // 'UEND'
};
constexpr const char* kTitleField = "dravlet:title";

// The field of a B_SIMPLE_DATA message that holds, beside each entry under "refs", the member of
// the archive it names ("" for none), for a command line's "ARCHIVE:MEMBER".
constexpr const char* kMemberField = "dravlet:member";

class SwcView : public BView, private LinkObserver {
public:
    explicit SwcView(BRect frame);
    ~SwcView() override;

    void MessageReceived(BMessage* message) override;
    void AttachedToWindow() override;
    void Pulse() override;

    // Panel commands.
    void DisplayInfo();
    // The chosen entry (imageref) as the path of the file it stands for, kept in imagepath; "" if
    // it names none.
    const char* ResolveChosenEntry();
    // The image the chosen entry stands for: its path, with the member named with it
    // (imagemember) as "ARCHIVE:MEMBER"; an archive alone stands for its one image, and for
    // Information for the first of several (note then names them all). "" when an archive holds
    // no image (or for Transfer several) or cannot be read; refusal then says why.
    std::string ChosenImage(bool transfer, std::string& note, std::string& refusal);
    // The choice of a file panel's answer, a drop or a command line: imageref and imagemember the
    // one image, imagepatches the patches chosen with it (told by their first bytes), in order.
    // False, after a stop alert, for patches without an image or with several.
    bool TakeChoice(BMessage* message);
    // Applies imagepatches to the chosen image and holds the patched image in memory under its
    // name, for the identification and the upload; without patches, the image's file stands
    // again. False, after a stop alert ending in nothingDone, when a patch cannot be applied.
    bool ApplyChosenPatches(const std::string& image, const char* nothingDone);

    // Identifies the image at path and shows it: the nine value labels, the report on standard
    // output, an alert for an image that cannot be opened or is very short. identified says
    // whether the last one could open its image.
    void getcinfo(const char* path);
    bool identified = false;
    // Whether the last image identified looks like a Super NES image at all.
    bool lookslikeimage = false;
    // Information's identification: getcinfo, then a warning alert for data that does not look
    // like an image.
    void ShowInformation(const char* path);

    // The copier actions the user starts, through the copier link.
    void StartTransfer();
    void Unlock();
    void RunCart();

    // The map of the copier header a Transfer makes for an image without one.
    HeaderMap headermap = HeaderMap::kByTheData;

    BPath imagepath;
    entry_ref imageref;
    // The member of the archive imageref names that a command line named as "ARCHIVE:MEMBER";
    // empty for a file chosen in the file panel or dropped.
    std::string imagemember;
    // The patches chosen with imageref, applied in memory in this order; none for an image alone.
    std::vector<std::string> imagepatches;
    int format = 0;
    BBox* infobox = nullptr;
    BFilePanel* filepanel = nullptr;
    BButton* button1 = nullptr;
    BButton* button2 = nullptr;
    BButton* button3 = nullptr;
    BButton* button4 = nullptr;
    BStringView* sview1 = nullptr;
    BStringView* sview2 = nullptr;
    BStringView* sview3 = nullptr;
    BStringView* sview4 = nullptr;
    BStringView* sview5 = nullptr;
    BStringView* sview6 = nullptr;
    BStringView* sview7 = nullptr;
    BStringView* sview8 = nullptr;
    BStringView* sview9 = nullptr;
    BStringView* sview10 = nullptr;
    BStringView* sview11 = nullptr;
    BStringView* sview12 = nullptr;
    BStringView* sview13 = nullptr;
    BStringView* sview14 = nullptr;
    BStringView* sview15 = nullptr;
    BStringView* sview16 = nullptr;
    BStringView* sview17 = nullptr;
    BStringView* sview18 = nullptr;
    BStringView* sview19 = nullptr;
    BStringView* sview20 = nullptr;
    BStringView* sview21 = nullptr;

    // The port session, the handshake, the frames and the upload of the copier actions, which
    // take images inside archives too, and a patched image held in memory.
    CopierLink link{*this, OpenHeldOrNamedImage};

private:
    // Something that stopped an action: on the console and in an alert with the stop icon.
    void StopAlert(const std::string& text);
    // The window's title, where it says something else.
    void ShowTitle(const std::string& title);
    // The four buttons take presses, or show that they do not.
    void EnableButtons(bool enabled);
    // The user's presses, keys and drops are dropped until the upload's end is handled
    // (kUploadEnded): a press made during an upload must not run, unasked, after it.
    bool dropinput = false;

    // What the copier link tells the panel: the title shows each block's progress, the console
    // its countdown, notices and warnings, an alert each fault.
    ImageToSend IdentifyForTransfer(const char* path) override;
    bool GoAhead(const std::string& caution) override;
    void BlockStarted(int32_t blocksleft) override;
    void Notice(const std::string& text) override;
    void Warning(const std::string& text) override;
    void Fault(LinkResult result, const std::string& text) override;
};
