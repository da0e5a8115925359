#include "inputfile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "partfiles.h"

bool InputFile::Open(const std::string& path, std::string& reason) {
    fPath = path;
    fFile = OpenPartFile(path, reason);
    if (!fFile.IsOpen()) {
        return false;
    }
    struct stat status;
    if (fstat(fFile.Get(), &status) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    fSize = status.st_size;
    fDevice = status.st_dev;
    fInode = status.st_ino;
    return true;
}

bool InputFile::ReadAt(off_t offset, unsigned char* buffer, std::size_t size,
                       std::string& reason) const {
    while (size > 0) {
        const ssize_t got = pread(fFile.Get(), buffer, size, offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            reason = got < 0 ? std::strerror(errno) : "it became shorter while it was read";
            return false;
        }
        buffer += got;
        size -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

bool InputFile::IsFile(const struct stat& status) const {
    return status.st_dev == fDevice && status.st_ino == fInode;
}
