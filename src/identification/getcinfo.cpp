// The panel view's identification of an image file: layout and header decoding, then the report.
#include <Alert.h>

#include <cstdio>
#include <string>

#include "cartridgereport.h"
#include "headerdecoding.h"
#include "identification.h"
#include "imagefile.h"
#include "swcview.h"

int h = -1;
int kk = 0;
int ramsize = 0;
char velkver[6] = {};

namespace {

// Less than .25 Mbit.
constexpr off_t kLongestShortImage = 32767;

Cartridge lastIdentification;

}  // namespace

void (*velk_fatal_exit)(int status) = nullptr;

const Cartridge& LastIdentification() {
    return lastIdentification;
}

void SwcView::getcinfo(const char* path) {
    identified = false;
    off_t length = 0;
    const FileDescriptor image = OpenImageFile(path, length);
    if (!image.IsOpen()) {
        const std::string text =
            std::string("Velk Error:  Cannot open input file \"") + path + ".\"";
        std::printf("\n%s\n\n", text.c_str());
        std::fflush(stdout);
        if (velk_fatal_exit != nullptr) {
            velk_fatal_exit(1);
            return;
        }
        (new BAlert("Dravlet", text.c_str(), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL,
                    B_STOP_ALERT))
            ->Go();
        return;
    }

    if (length <= kLongestShortImage) {
        // Go waits for the user, then deletes the alert. The identification goes on regardless.
        (new BAlert("Dravlet", "Image specified is less than .25 Mbit in length.", "OK"))->Go();
    }

    const Cartridge cartridge = DecodeImage(image.Get(), length);
    format = cartridge.format;
    h = cartridge.h;
    kk = cartridge.kk;
    ramsize = cartridge.ramsize;

    ReportCartridge(*this, cartridge);
    std::fflush(stdout);  // the report belongs to this file, whoever reads standard output
    lastIdentification = cartridge;
    identified = true;
}
