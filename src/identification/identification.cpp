#include "identification.h"

#include "imagefile.h"

namespace {

// Less than .25 Mbit.
constexpr off_t kLongestShortImage = 32767;

}  // namespace

Identification IdentifyImage(const char* path) {
    off_t length = 0;
    int error = 0;
    const FileDescriptor image = OpenImageFile(path, length, error);
    if (!image.IsOpen()) {
        return NotOpened(path, error);
    }
    return IdentifyOpenImage(image.Get(), length);
}

Identification NotOpened(const char* path, int error) {
    Identification failed;
    failed.openError = error;
    failed.error = std::string("Velk Error:  Cannot open input file \"") + path + ".\"";
    failed.report.console = "\n" + failed.error + "\n\n";
    return failed;
}

Identification IdentifyOpenImage(int image, off_t length) {
    Identification identification;
    identification.identified = true;
    identification.length = length;
    identification.shortImage = length <= kLongestShortImage;
    identification.cartridge = DecodeImage(image, length);
    identification.report = ReportCartridge(identification.cartridge);
    return identification;
}
