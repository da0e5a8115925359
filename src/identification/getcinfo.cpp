// The panel view's identification of an image file: layout and header decoding, then the report.
#include <Alert.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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

void EndProcess(int status) {
    std::fflush(stdout);
    std::_Exit(status);
}

Cartridge lastIdentification;

}  // namespace

void (*velk_fatal_exit)(int status) = EndProcess;

const Cartridge& LastIdentification() {
    return lastIdentification;
}

void SwcView::getcinfo(const char* path) {
    off_t length = 0;
    const int image = OpenImageFile(path, length);
    if (image < 0) {
        std::printf("\nVelk Error:  Cannot open input file \"%s.\"\n\n", path);
        velk_fatal_exit(1);
        return;
    }

    if (length <= kLongestShortImage) {
        // Go waits for the user, then deletes the alert. The identification goes on regardless.
        (new BAlert("Dravlet", "Image specified is less than .25 Mbit in length.", "OK"))->Go();
    }

    const Cartridge cartridge = DecodeImage(image, length);
    format = cartridge.format;
    h = cartridge.h;
    kk = cartridge.kk;
    ramsize = cartridge.ramsize;

    ReportCartridge(*this, cartridge);
    std::fflush(stdout);  // the report belongs to this file, whoever reads standard output
    close(image);
    lastIdentification = cartridge;
}
