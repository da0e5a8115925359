#include "imagefile.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "fullio.h"
#include "regularfile.h"

FileDescriptor OpenImageFile(const char* path, off_t& length, int& error) {
    struct stat status;
    RegularFileFailure failure;
    FileDescriptor image =
        OpenRegularFile(path, status, failure, NonBlockingFlag::kClearedByTheReader);
    error = failure == RegularFileFailure::kNotOpened ? errno : 0;
    // The length of a regular file, as seeking to its end would give it.
    length = image.IsOpen() ? status.st_size : 0;
    return image;
}

void ReadImageBytes(int image, off_t offset, unsigned char* target, std::size_t count) {
    io::IoResult read = io::PreadFull(image, target, count, offset);
    // Should the flag ever make a read of a regular file wait, it goes; should that fail, the
    // read is given up as any other.
    if (read.error == EAGAIN && fcntl(image, F_SETFL, 0) == 0) {
        const io::IoResult rest = io::PreadFull(image, target + read.done, count - read.done,
                                                offset + static_cast<off_t>(read.done));
        read.done += rest.done;
    }
    // A short read, or one beyond the end, leaves the rest at zero.
    std::memset(target + read.done, 0, count - read.done);
}
