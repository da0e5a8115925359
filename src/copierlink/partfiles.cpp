/*
 * Names, opens, measures and reads the part files of an image. NextPartPath works on the text of
 * the path alone; whether the next file exists shows only when it is opened.
 */
#include "partfiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "copierheader.h"
#include "regularfile.h"

std::string NextPartPath(const std::string& path) {
    const std::string::size_type leaf = path.rfind('/') + 1;  // 0 when there is no folder
    const std::string::size_type dot = path.rfind('.');
    // A '.' before the last '/' belongs to a folder, as in "v1.2/GAME", and starts no extension.
    const bool hasExtension = dot != std::string::npos && dot >= leaf;
    std::string next = path;

    // The digit stops at 9: GAME.8 gives GAME.9, but GAME.9 falls through to the rule below and
    // gives GAMF.9.
    if (hasExtension && dot + 2 == path.size() && path[dot + 1] >= '1' && path[dot + 1] <= '8') {
        ++next[dot + 1];
        return next;
    }
    const std::string::size_type nameEnd = hasExtension ? dot : path.size();
    if (nameEnd == leaf) {
        return {};
    }
    const unsigned char last = static_cast<unsigned char>(path[nameEnd - 1]);
    // 0xFF would wrap round to a zero byte, and '.' would become '/'.
    if (last == 0xFF || last + 1 == '/') {
        return {};
    }
    next[nameEnd - 1] = static_cast<char>(last + 1);
    return next;
}

FileDescriptor OpenPartFile(const std::string& path, std::string& reason) {
    struct stat status;
    RegularFileFailure failure;
    FileDescriptor file = OpenRegularFile(path.c_str(), status, failure);
    if (failure == RegularFileFailure::kNotOpened) {
        reason = std::strerror(errno);
    } else if (failure == RegularFileFailure::kNotRegular) {
        reason = "it is not a regular file";
    }
    return file;
}

uint32_t BlocksHeld(off_t size) {
    constexpr auto kHeader = static_cast<off_t>(kCopierHeaderSize);
    // A file no longer than the header holds no blocks; the test also keeps the subtraction from
    // going negative.
    return size <= kHeader ? 0 : static_cast<uint32_t>(BlocksFor(size - kHeader));
}

size_t ReadFilled(int fd, unsigned char* buffer, size_t size) {
    size_t filled = 0;
    while (filled < size) {
        // One read may give less than asked for before the end of the file, so reading goes on
        // until the buffer is full.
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
