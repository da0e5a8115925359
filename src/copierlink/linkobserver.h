// What the copier link tells the program that runs it, and what it asks of it: the window shows it
// in its title, its console and its alerts; dravlet-cli on its standard output, its progress line
// and its standard error. Every call comes on the thread that runs the action.
#pragma once

#include <cstdint>
#include <string>

// How a copier action ended.
enum LinkResult : int {
    kLinkDone,            // everything was sent
    kLinkPortNotOpened,   // the port device could not be opened: nothing was sent
    kLinkCopierNotReady,  // tx closed the port device at its poll bound: the rest was not sent
    kLinkPartRefused,     // a part file was refused, or cut short while it was sent
    kLinkPartMissing,     // a part file of the image could not be opened
    kLinkCloseFailed,     // all was sent, but the port's close failed (the record may be lost)
    kLinkInterrupted,     // interruptsignal ended the upload
    kLinkImageNotOpened,  // the image of a Transfer could not be opened: nothing was sent
    kLinkCancelled,       // the user, told of a caution, chose not to send: nothing was sent
};

// What a Transfer's identification of its image tells the upload.
struct ImageToSend {
    // The image could be opened and identified; when not, nothing is sent.
    bool identified = false;
    // The map the panel reads, told beside the one a copier header made for the image takes.
    bool hirom = false;
};

class LinkObserver {
public:
    virtual ~LinkObserver() = default;

    // A Transfer identifies its image after the port is open and before the upload: the caller
    // identifies and reports the image at path as its Information action does.
    virtual ImageToSend IdentifyForTransfer(const char* path) = 0;
    // A block of the upload starts; blocksleft blocks of its part file are still to go, this one
    // among them. The window's title shows "Sending: " and blocksleft; the countdown line on the
    // console is the number left after this block.
    virtual void BlockStarted(int32_t blocksleft) = 0;
    // The image may not run on the copier (it needs a chip the copier does not have, or has an
    // ExHiROM layout): caution holds the console's lines that say so, which Warning and Notice
    // print once the upload goes on. Asked after the identification and before the port is
    // opened; the upload goes on only when this returns true.
    virtual bool GoAhead(const std::string& caution) = 0;
    // A line for the console that needs no answer (a copier header was made for the upload).
    virtual void Notice(const std::string& text) = 0;
    // Something the user should know before the upload, which goes on all the same (the image
    // needs a chip the copier does not have).
    virtual void Warning(const std::string& text) = 0;
    // The action stopped short, or its end went wrong: text says what happened and what to do.
    virtual void Fault(LinkResult result, const std::string& text) = 0;
};
