#include "imagefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

FILE* OpenImageFile(const char* path) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer; the flag is cleared again once the
    // file is known to be a regular one, where it has no effect anyway.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat status;
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* image = fdopen(fd, "rb");
    if (image == nullptr) {
        close(fd);
    }
    return image;
}

off_t ImageFileLength(FILE* image) {
    fseeko(image, 0, SEEK_END);
    const off_t end = ftello(image);
    fseeko(image, 0, SEEK_SET);
    const off_t start = ftello(image);
    return end - start;
}

void ReadImageBytes(FILE* image, off_t offset, unsigned char* target, std::size_t count) {
    std::memset(target, 0, count);
    if (fseeko(image, offset, SEEK_SET) == 0) {
        // A short read leaves the rest of target at zero.
        (void)fread(target, 1, count, image);
    }
}

int ImageByteAt(FILE* image, off_t offset) {
    unsigned char byte;
    ReadImageBytes(image, offset, &byte, 1);
    return byte;
}
