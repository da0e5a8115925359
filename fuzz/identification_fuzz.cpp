// Any bytes, of any length, identified the way a user's file is: as a file on disk, opened by its
// path. Every file that can be opened must be identified and reported, with all value labels in
// their forms.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzzing.h"
#include "identification.h"
#include "nametables.h"

namespace {

// The image file, in memory but a regular file all the same, opened by its path.
struct ImageFile {
    int fd = memfd_create("image", 0);
    std::string path = "/proc/self/fd/" + std::to_string(fd);
};

ImageFile& Image() {
    static ImageFile image;
    return image;
}

void WriteImage(const uint8_t* data, size_t size) {
    const int fd = Image().fd;
    if (fd < 0 || ftruncate(fd, 0) != 0) {
        fuzzing::Fail("cannot make the image file");
    }
    for (size_t done = 0; done < size;) {
        const ssize_t wrote = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (wrote <= 0) {
            fuzzing::Fail("cannot write the image file");
        }
        done += static_cast<size_t>(wrote);
    }
}

bool EndsWith(const std::string& text, const char* end) {
    const size_t length = std::strlen(end);
    return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

bool StartsWith(const std::string& text, const char* start) {
    return text.rfind(start, 0) == 0;
}

bool IsFormatName(const std::string& text) {
    for (int i = 0; i < 8; ++i) {
        if (i != 5 && text == formatnames[i]) {
            return true;
        }
    }
    return false;
}

void CheckReport(const Identification& identification) {
    if (!identification.identified) {
        fuzzing::Fail("a regular file that could be written could not be identified");
    }
    if (!StartsWith(identification.Console(), "Velk ")) {
        fuzzing::Fail("the report does not begin with the banner");
    }
    const auto& labels = identification.report.labels;
    if (!IsFormatName(labels[kFormatLine])) {
        fuzzing::Fail("the Format label is no layout name");
    }
    // A size under 1 Mbit shows in Kbit.
    const std::string& size = labels[kSizeLine];
    if ((!EndsWith(size, " Mbit") && !EndsWith(size, " Kbit")) ||
        !StartsWith(labels[kVersionLine], "1.") || !EndsWith(labels[kBatteryRamLine], " Kbit")) {
        fuzzing::Fail("a size, version or battery RAM label lost its form");
    }
    const std::string& hirom = labels[kHighRomLine];
    const std::string& intro = labels[kIntroTrainerLine];
    if ((hirom != "Yes" && hirom != "No") || (intro != "No" && !StartsWith(intro, "Yes "))) {
        fuzzing::Fail("a Yes/No label holds something else");
    }
    if (labels[kCountryLine].empty() || labels[kMakerLine].empty()) {
        fuzzing::Fail("the Country or Maker label is empty");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteImage(data, size);
    CheckReport(IdentifyImage(Image().path.c_str()));
    return 0;
}
