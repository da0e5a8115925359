// The identification of an image file: its layout, the decoded internal header and the report
// made of them, as one value. It reads the file and nothing else: the caller shows the value
// (the panel view's getcinfo on its labels and standard output, dravlet-cli in its own forms).
#pragma once

#include <sys/types.h>

#include <string>

#include "cartridgereport.h"
#include "headerdecoding.h"

// The notice for an image of less than .25 Mbit; it is identified all the same.
constexpr const char* kShortImageNotice = "Image specified is less than .25 Mbit in length.";

struct Identification {
    // The file was opened and identified. When it was not, console holds the message that says
    // so (as printed, with its blank lines), error the same message alone with a second line that
    // says why (the system's reason, or the member reader's) and openError the system's reason
    // (an errno value, or 0 when the path names no regular file or a member).
    bool identified = false;
    std::string error;
    int openError = 0;

    off_t length = 0;
    // Less than .25 Mbit: kShortImageNotice goes with the report.
    bool shortImage = false;
    Cartridge cartridge;
    Report report;

    const std::string& Console() const { return report.console; }
    // Identified, and some place of its data looks like an internal header: data that does not
    // is told (NotAnImage in madeheader.h gives the words Transfer's refusal uses).
    bool LooksLikeAnImage() const { return identified && cartridge.looksLikeAnImage; }
};

// Opens and identifies the image at path, which may name a member of an archive as
// "ARCHIVE:MEMBER" (memberpath.h), or an image held in memory under that name (heldimages.h, a
// patched one); error then also says why a member could not be read.
Identification IdentifyImage(const char* path);
// What the identification says of an image at path that cannot be opened, for the system's
// reason error (an errno value, or 0 when the path names no regular file).
Identification NotOpened(const char* path, int error);
// The same for the reason in words (why a member of an archive could not be read).
Identification NotOpened(const char* path, const std::string& reason);
// Identifies the image of length bytes open as the descriptor image, read by position: the
// descriptor's own offset is neither used nor moved.
Identification IdentifyOpenImage(int image, off_t length);
