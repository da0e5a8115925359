#include "regularfile.h"

#include <fcntl.h>

#include <cerrno>
#include <string>

namespace {

constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;

// A path longer than the system resolves in one call (PATH_MAX), as a deep folder walk finds
// them: opened one folder after the other, each relative to the one before.
FileDescriptor OpenLongPath(const std::string& path) {
    FileDescriptor folder;
    size_t start = 0;
    if (!path.empty() && path[0] == '/') {
        folder = FileDescriptor(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        start = 1;
    }
    for (size_t slash = path.find('/', start); slash != std::string::npos;
         start = slash + 1, slash = path.find('/', start)) {
        if (slash == start) {
            continue;  // "//" is one slash
        }
        const std::string name = path.substr(start, slash - start);
        FileDescriptor next(openat(folder.IsOpen() ? folder.Get() : AT_FDCWD, name.c_str(),
                                   O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next.IsOpen()) {
            return next;
        }
        folder = std::move(next);
    }
    return FileDescriptor(
        openat(folder.IsOpen() ? folder.Get() : AT_FDCWD, path.substr(start).c_str(), kReadFlags));
}

}  // namespace

FileDescriptor OpenRegularFile(const char* path, struct stat& status, RegularFileFailure& failure,
                               NonBlockingFlag flag) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer. F_SETFL sets only such status flags.
    FileDescriptor file(open(path, kReadFlags));
    if (!file.IsOpen() && errno == ENAMETOOLONG) {
        file = OpenLongPath(path);
    }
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
