// The panel view's Information on an image: the identification's value shown on the panel and on
// standard output, and kept in the values the copier actions read.
#include <Alert.h>

#include "console.h"
#include "identification.h"
#include "madeheader.h"
#include "swcview.h"

int h = -1;
int kk = 0;
int ramsize = 0;

void SwcView::getcinfo(const char* path) {
    const Identification identification = IdentifyImage(path);
    identified = identification.identified;
    lookslikeimage = identification.LooksLikeAnImage();
    if (!identified) {
        // A file that went away or is no regular file is no reason to end the program: the window
        // stays up and says so, and why.
        PrintOnConsole(identification.Console());
        (new BAlert("Dravlet", identification.error.c_str(), "OK", nullptr, nullptr,
                    B_WIDTH_AS_USUAL, B_STOP_ALERT))
            ->Go();
        return;
    }
    if (identification.shortImage) {
        // Go waits for the user, then deletes the alert. The identification goes on regardless.
        (new BAlert("Dravlet", kShortImageNotice, "OK"))->Go();
    }

    const Cartridge& cartridge = identification.cartridge;
    format = cartridge.format;
    h = cartridge.h;
    kk = cartridge.kk;
    ramsize = cartridge.ramsize;

    BStringView* const values[kPanelLineCount] = {sview12, sview13, sview14, sview15, sview16,
                                                  sview17, sview18, sview19, sview20};
    for (std::size_t line = 0; line < kPanelLineCount; ++line) {
        values[line]->SetText(identification.report.labels[line].c_str());
    }
    PrintOnConsole(identification.Console());  // the report belongs to this file, whoever reads
}

void SwcView::ShowInformation(const char* path) {
    getcinfo(path);
    if (identified && !lookslikeimage) {
        // The panel shows what the bytes say, but they are no game's: a program renamed, zeros,
        // noise. The user is told so, in the words that refuse such data a Transfer.
        const std::string text = NotAnImage(path);
        PrintOnConsole("\n" + text + "\n");
        (new BAlert("Dravlet", text.c_str(), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL,
                    B_WARNING_ALERT))
            ->Go();
    }
}
