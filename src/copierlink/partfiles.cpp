#include "partfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "copierheader.h"

std::string NextPartPath(const std::string& path) {
    const std::string::size_type leaf = path.rfind('/') + 1;  // 0 when there is no folder
    const std::string::size_type dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot >= leaf;
    std::string next = path;

    if (hasExtension && dot + 2 == path.size() && path[dot + 1] >= '1' && path[dot + 1] <= '8') {
        ++next[dot + 1];
        return next;
    }
    const std::string::size_type nameEnd = hasExtension ? dot : path.size();
    if (nameEnd == leaf) {
        return {};
    }
    const unsigned char last = static_cast<unsigned char>(path[nameEnd - 1]);
    if (last == 0xFF || last + 1 == '/') {
        return {};
    }
    next[nameEnd - 1] = static_cast<char>(last + 1);
    return next;
}

FileDescriptor OpenPartFile(const std::string& path, std::string& reason) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer. The flag is cleared again once the
    // file is known to be a regular one.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen()) {
        reason = std::strerror(errno);
        return file;
    }
    struct stat status;
    if (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        fcntl(file.Get(), F_SETFL, 0) != 0) {
        reason = "it is not a regular file";
        file.Reset();
    }
    return file;
}

uint32_t BlocksHeld(off_t size) {
    constexpr auto kHeader = static_cast<off_t>(kCopierHeaderSize);
    return size <= kHeader ? 0 : static_cast<uint32_t>(BlocksFor(size - kHeader));
}

size_t ReadFilled(int fd, unsigned char* buffer, size_t size) {
    size_t filled = 0;
    while (filled < size) {
        const ssize_t got = read(fd, buffer + filled, size - filled);
        if (got > 0) {
            filled += static_cast<size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // end of the file, or an error: the rest counts as missing
        }
    }
    std::memset(buffer + filled, 0, size - filled);
    return filled;
}
