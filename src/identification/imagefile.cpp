#include "imagefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "filedescriptor.h"

FILE* OpenImageFile(const char* path, ImageBuffer& buffer, off_t& length) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer. Reads from a regular file ignore the
    // flag today, but open(2) warns that this may change, so it is cleared again once the file is
    // known to be a regular one (F_SETFL sets only such status flags).
    FileDescriptor file(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    if (!file.IsOpen() || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        fcntl(file.Get(), F_SETFL, 0) != 0) {
        return nullptr;
    }
    FILE* image = fdopen(file.Get(), "rb");
    if (image == nullptr) {
        return nullptr;
    }
    file.Release();  // the stream has it now
    // A buffer of our own spares the stream asking the system for the best size.
    setvbuf(image, buffer, _IOFBF, sizeof buffer);
    // The length of a regular file, as seeking to its end would give it.
    length = status.st_size;
    return image;
}

void ReadNextImageBytes(FILE* image, unsigned char* target, std::size_t count) {
    std::memset(target, 0, count);
    // A short read leaves the rest of target at zero.
    (void)fread(target, 1, count, image);
}

void ReadImageBytes(FILE* image, off_t offset, unsigned char* target, std::size_t count) {
    if (fseeko(image, offset, SEEK_SET) == 0) {
        ReadNextImageBytes(image, target, count);
    } else {
        std::memset(target, 0, count);
    }
}
