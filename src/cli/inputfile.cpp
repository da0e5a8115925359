#include "inputfile.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "fullio.h"

bool InputFile::Open(const std::string& path, std::string& reason) {
    fPath = path;
    fFile = OpenPartFile(path, reason);
    if (!fFile.IsOpen()) {
        return false;
    }
    if (fstat(fFile.Get(), &fStatus) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

void InputFile::Adopt(ChainPart&& part) {
    fPath = std::move(part.path);
    fFile = std::move(part.file);
    fStatus = part.status;
}

bool InputFile::ReadAt(off_t offset, unsigned char* buffer, std::size_t size,
                       std::string& reason) const {
    const io::IoResult read = io::PreadFull(fFile.Get(), buffer, size, offset);
    if (read.error != 0) {
        reason = std::strerror(read.error);
        return false;
    }
    if (read.done < size) {
        reason = "it became shorter while it was read";
        return false;
    }
    return true;
}

bool InputFile::IsFile(const struct stat& status) const {
    return status.st_dev == fStatus.st_dev && status.st_ino == fStatus.st_ino;
}
