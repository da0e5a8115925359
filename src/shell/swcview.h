// The panel view: the window's one view, which carries the program's state and does all its work.
//
// Its methods are spread over three folders: the panel's construction and command dispatch here in
// shell/, the identification of an image in identification/, and the copier link in copierlink/.
#pragma once

#include <Box.h>
#include <Button.h>
#include <Entry.h>
#include <FilePanel.h>
#include <Path.h>
#include <StringView.h>
#include <View.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "filedescriptor.h"

// Application signature.
extern const char* APP_SIG;

// Whether the file panel was last shown for Transfer (true) or Information (false).
extern bool is_transfer;

// Results of the last identification: the HiROM flag (-1 before the first one), the copier hint
// (an index into the format names, 0 for none) and the battery RAM size in Kbit.
extern int h;
extern int kk;
extern int ramsize;

// The version shown after the tool's name in the report's banner.
extern char velkver[6];

// I/O base address of the parallel port: data at lpt, status at lpt + 1, control at lpt + 2.
extern uint32_t lpt;

// The number of a signal that asks the running upload to end, set from its handler; 0 while none
// did. The upload looks at it before each block: what is on the wire is finished, the closing
// commands are not sent (the copier must not start half an image) and the port is closed.
extern std::atomic<int> interruptsignal;

// Message codes of the four buttons, the four-character constants 'ROM', 'INF', 'UNL' and 'RUN'.
enum : uint32 {
    kTransferCommand = 0x524F4D,
    kInformationCommand = 0x494E46,
    kUnlockCommand = 0x554E4C,
    kRunCartCommand = 0x52554E,
};

class SwcView : public BView {
public:
    explicit SwcView(BRect frame);
    ~SwcView() override;

    void MessageReceived(BMessage* message) override;
    void AttachedToWindow() override;
    void Pulse() override;

    // Panel commands (shell/).
    void DisplayInfo();
    // The chosen entry (imageref) as the path of the file it stands for, kept in imagepath; "" if
    // it names none.
    const char* ResolveChosenEntry();

    // Identification and report of the image at path (identification/); identified says whether
    // the last one could open its image.
    void getcinfo(const char* path);
    bool identified = false;

    // Copier link (copierlink/): the actions the user starts...
    void StartTransfer();
    int SfcLoad(const char* path);
    void Unlock();
    void RunCart();
    void count();
    // Called by count() as each block of an upload starts, once the title shows it: the hook for
    // a caller that shows the upload's progress elsewhere (dravlet-cli's progress line). It runs
    // on the upload's thread; empty, nobody is told.
    std::function<void()> blockstarted;
    // ...the command frames...
    void requesthdr(unsigned char command, unsigned int address, unsigned int length);
    void download(unsigned char* data, unsigned int address, unsigned int length);
    void WB(int address, char value);
    void MBK(int bank);
    void SUB(char code, char argument1, char argument2, char argument3);
    // ...and port access with the copier's handshake.
    unsigned char outputb(unsigned long port, unsigned char value);
    unsigned char inputb(unsigned long port);
    void tx(unsigned char value);

    BPath imagepath;
    entry_ref imageref;
    int portfd = -1;
    FileDescriptor imagefd;
    uint32_t fileblock = 0;
    uint32_t bank = 0;
    int format = 0;
    int32_t blocksleft = 0;
    unsigned char header[512] = {};
    unsigned char block[8192] = {};
    unsigned char wbvalue = 0;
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

    // Copier link (copierlink/): how the running copier action stands. The copier answers only
    // with its ready line, so when tx gives up waiting it closes the port device, and everything
    // after that must know not to touch the descriptor again; the caller (the window, dravlet-cli)
    // learns from linkresult how the action ended.
    enum LinkResult : int {
        kLinkDone,            // everything was sent
        kLinkPortNotOpened,   // the port device could not be opened: nothing was sent
        kLinkCopierNotReady,  // tx closed the port device at its poll bound: the rest was not sent
        kLinkPartRefused,     // a part file's copier header names a file type the copier refuses
        kLinkPartMissing,     // a part file of the image could not be opened
        kLinkCloseFailed,     // all was sent, but the port's close failed (the record may be lost)
        kLinkInterrupted,     // interruptsignal ended the upload
        kLinkImageNotOpened,  // the image of a Transfer could not be opened: nothing was sent
    };
    LinkResult linkresult = kLinkDone;
    bool portclosed = false;   // the port device is closed; no request goes to portfd any more
    std::string closefailure;  // why the close of the port device failed, or empty
    // Opens the port device into portfd for one action; false (and the user told) if it fails.
    bool openport();
    // Ends the action: closes the device unless tx already has, and says so if it has, or if the
    // close failed.
    void closeport();
    // The bare strobe toggle: control bit 0 inverted, nothing else touched.
    void strobe();
    // Records how the action failed and tells the user on standard output and in an alert.
    void linkfault(LinkResult result, const char* text);

    // The map of the copier header that a Transfer makes for an image without one: the
    // identification's, or the one the user names where the identification misreads the image.
    enum HeaderMap : int { kMapIdentified, kMapLoRom, kMapHiRom };
    int headermap = kMapIdentified;

    // Ends the upload when interruptsignal asks for it; false when it does not.
    bool interrupted();
    // Ends the upload at a read of the part file that gave fewer bytes than its length promised:
    // what (the header, a block) gave only got of its expected bytes.
    void PartCutShort(const std::string& part, const std::string& what, size_t got,
                      size_t expected);
};
