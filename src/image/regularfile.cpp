#include "regularfile.h"

#include <fcntl.h>

#include <cerrno>

FileDescriptor OpenRegularFile(const char* path, struct stat& status, RegularFileFailure& failure,
                               NonBlockingFlag flag) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer. F_SETFL sets only such status flags.
    FileDescriptor file(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen() || fstat(file.Get(), &status) != 0) {
        const int error = errno;  // the close must not take the reason away
        file.Reset();
        errno = error;
        failure = RegularFileFailure::kNotOpened;
        return FileDescriptor();
    }
    if (!S_ISREG(status.st_mode) ||
        (flag == NonBlockingFlag::kClearedAtOpen && fcntl(file.Get(), F_SETFL, 0) != 0)) {
        failure = RegularFileFailure::kNotRegular;
        return FileDescriptor();
    }
    failure = RegularFileFailure::kNone;
    return file;
}
