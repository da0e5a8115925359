#include "identification.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "heldimages.h"
#include "imagefile.h"
#include "memberpath.h"
#include "namedimage.h"

namespace {

// Less than .25 Mbit.
constexpr off_t kLongestShortImage = 32767;

// The member of an archive that "ARCHIVE:MEMBER" names, read into memory, or the image held in
// memory under path (a patched one); when it cannot be read, the message says why beside the
// identification's own words.
Identification IdentifyMember(const char* path) {
    std::string reason;
    const FileDescriptor member = OpenHeldOrNamedImage(path, reason);
    struct stat status;
    if (member.IsOpen() && fstat(member.Get(), &status) != 0) {
        reason = std::strerror(errno);
    } else if (member.IsOpen()) {
        return IdentifyOpenImage(member.Get(), status.st_size);
    }
    return NotOpened(path, reason);
}

}  // namespace

Identification IdentifyImage(const char* path) {
    if (MemberPathParts parts; IsHeldImage(path) || SplitMemberPath(path, parts)) {
        return IdentifyMember(path);
    }
    off_t length = 0;
    int error = 0;
    const FileDescriptor image = OpenImageFile(path, length, error);
    if (!image.IsOpen()) {
        return NotOpened(path, error);
    }
    return IdentifyOpenImage(image.Get(), length);
}

Identification NotOpened(const char* path, int error) {
    Identification failed =
        NotOpened(path, error != 0 ? std::strerror(error) : "it is not a regular file");
    failed.openError = error;
    return failed;
}

Identification NotOpened(const char* path, const std::string& reason) {
    Identification failed;
    const std::string message =
        std::string("Velk Error:  Cannot open input file \"") + path + ".\"";
    failed.report.console = "\n" + message + "\n\n";
    failed.error = message + "\n" + reason;
    return failed;
}

Identification IdentifyOpenImage(int image, off_t length) {
    Identification identification;
    identification.identified = true;
    identification.length = length;
    // Counts the whole length, copier header included: 32767 is short, 32768 is not. A short image
    // is still decoded and reported.
    identification.shortImage = length <= kLongestShortImage;
    identification.cartridge = DecodeImage(image, length);
    identification.report = ReportCartridge(identification.cartridge);
    return identification;
}
