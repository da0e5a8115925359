#include "imagefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "regularfile.h"

FileDescriptor OpenImageFile(const char* path, off_t& length) {
    struct stat status;
    RegularFileFailure failure;
    FileDescriptor image =
        OpenRegularFile(path, status, failure, NonBlockingFlag::kClearedByTheReader);
    // The length of a regular file, as seeking to its end would give it.
    length = image.IsOpen() ? status.st_size : 0;
    return image;
}

void ReadImageBytes(int image, off_t offset, unsigned char* target, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got =
            pread(image, target + done, count - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Should the flag ever make a read of a regular file wait, it goes; should that fail, the
        // read is given up as any other.
        if (got < 0 && errno == EAGAIN && fcntl(image, F_SETFL, 0) == 0) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    // A short read, or one beyond the end, leaves the rest at zero.
    std::memset(target + done, 0, count - done);
}
