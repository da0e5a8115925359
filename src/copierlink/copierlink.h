// The copier link: the port session of one copier action, the copier's byte handshake, its command
// frames, the upload of an image part file by part file, and the actions the user starts. It
// reports through its observer; the panel view's copier methods are its entry points.
#pragma once

#include <portdriver.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "copierheader.h"
#include "filedescriptor.h"
#include "linkobserver.h"
#include "madeheader.h"
#include "partchain.h"
#include "portsession.h"

// I/O base address of the parallel port: data at lpt, status at lpt + 1, control at lpt + 2.
constexpr uint32_t lpt = portdriver::kPortBase;

// The number of a signal that asks the running upload to end, set from its handler; 0 while none
// did. The upload looks at it before each block: what is on the wire is finished, the closing
// commands are not sent (the copier must not start half an image) and the port is closed.
extern std::atomic<int> interruptsignal;

// What an upload will send, found before anything is: every part file open and its copier header
// checked, or the copier header made for a bare image, and the chip the image needs.
struct UploadPlan {
    CheckedChain chain;
    // For a bare image (the chain's one part has no copier header): the header made for it.
    HeaderChoice choice;
    const char* chip = nullptr;
};

// How the planning of an upload ended: ready (kLinkDone), the image itself not opened (the
// identification that follows says so), or refused with result and text.
struct PlanOutcome {
    LinkResult result = kLinkDone;
    bool imageNotOpened = false;
    std::string text;
};

class CopierLink {
public:
    // The image of a Transfer and its part files are opened through opener: a program that takes
    // images inside archives passes the opener that reads them.
    explicit CopierLink(LinkObserver& observer, PartOpener opener = OpenPartFile)
        : fObserver(observer), fOpener(opener) {}

    CopierLink(const CopierLink&) = delete;
    CopierLink& operator=(const CopierLink&) = delete;

    // The actions the user starts. Transfer checks every part file of the image at path, opens
    // the port, has the observer identify the image, uploads it and sends the closing commands
    // that start it; a part file that is missing or refused stops it before the port is opened.
    void Transfer(const char* path, HeaderMap map = HeaderMap::kByTheData);
    void Unlock();
    void RunCart();
    // Finds what an upload of the image whose first part file is at path will send, its files
    // opened through opener; map is that of the copier header made for a bare image.
    static PlanOutcome PlanUpload(const char* path, HeaderMap map, UploadPlan& plan,
                                  PartOpener opener = OpenPartFile);
    // Uploads the planned image: 0 when the upload ran to its end, 1 when it stopped short (a
    // part file cut short while it was sent, the copier gone, an interruption). image is the
    // identification's, for the note on a made header.
    int SfcLoad(UploadPlan& plan, const ImageToSend& image);
    // One progress step, before each block.
    void count();

    // The command frames...
    void requesthdr(unsigned char command, unsigned int address, unsigned int length);
    void download(const unsigned char* data, unsigned int address, unsigned int length);
    void WB(int address, char value);
    void MBK(int number);
    void SUB(char code, char argument1, char argument2, char argument3);
    // ...and port access with the copier's handshake.
    unsigned char outputb(unsigned long address, unsigned char value);
    unsigned char inputb(unsigned long address);
    void tx(unsigned char value);
    // The bare strobe toggle: control bit 0 inverted, nothing else touched.
    void strobe();

    // Opens the port device for one action; false (and the observer told) if it fails.
    bool openport();
    // Ends the action: closes the device unless tx already has, and says so if it has, or if the
    // close failed.
    void closeport();

    // How the last action ended.
    LinkResult Result() const { return linkresult; }
    // The last Transfer began its upload: something of the image went on the wire, or was to.
    bool UploadStarted() const { return uploadstarted; }
    // The port device is closed: no request goes to it any more.
    bool PortClosed() const { return !port.IsOpen(); }
    // The descriptor of the port device of the running action (the last one's after it).
    int PortDescriptor() const { return port.Descriptor(); }

    // The upload's state, as it stands after an upload: the last part file's copier header
    // (byte 2 the mode byte the closing sub-command sends) and the number of blocks sent.
    const CopierHeader& Header() const { return header; }
    uint32_t BlocksSent() const { return bank; }

private:
    // Records how the action failed and tells the observer.
    void linkfault(LinkResult result, const std::string& text);
    // Ends the upload when interruptsignal asks for it; false when it does not.
    bool interrupted();
    // Ends the upload at a read of the part file that gave fewer bytes than its length promised:
    // what (the header, a block) gave only got of its expected bytes.
    void PartCutShort(const std::string& part, const std::string& what, size_t got,
                      size_t expected);

    LinkObserver& fObserver;
    PartOpener fOpener;
    PortSession port;
    std::string closefailure;  // why the close of the port device failed, or empty
    LinkResult linkresult = kLinkDone;
    bool uploadstarted = false;

    FileDescriptor imagefd;  // the part file being read
    uint32_t fileblock = 0;  // the next block within the current part file
    uint32_t bank = 0;       // running block number over all part files; then the blocks sent
    int32_t blocksleft = 0;  // progress countdown of the current part file
    CopierHeader header = {};
    unsigned char block[kCopierBlockSize] = {};
    unsigned char wbvalue = 0;  // the data byte of a one-byte memory write
};
