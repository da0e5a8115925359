#include "imagefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

FileDescriptor OpenImageFile(const char* path, off_t& length) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer. Reads from a regular file ignore the
    // flag; open(2) warns that this may change, so a read that would block clears it then.
    FileDescriptor image(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    if (!image.IsOpen() || fstat(image.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return FileDescriptor();
    }
    // The length of a regular file, as seeking to its end would give it.
    length = status.st_size;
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
        // F_SETFL sets only such status flags; should it fail, the read is given up as any other.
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
