#include "fullio.h"

#include <unistd.h>

#include <cerrno>

namespace io {
namespace {

// Calls move(done), which moves bytes from done on, until size bytes are moved; a result of 0 is
// the end of a read's file, or for a write, the EIO that a write taking nothing stands for.
template <typename Move>
IoResult Whole(std::size_t size, int errorAtZero, Move move) {
    IoResult result;
    while (result.done < size) {
        const ssize_t moved = move(result.done);
        if (moved > 0) {
            result.done += static_cast<std::size_t>(moved);
        } else if (moved < 0 && errno == EINTR) {
            continue;
        } else {
            result.error = moved < 0 ? errno : errorAtZero;
            break;
        }
    }
    return result;
}

}  // namespace

IoResult ReadFull(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    return Whole(size, 0, [&](std::size_t done) { return ::read(fd, bytes + done, size - done); });
}

IoResult PreadFull(int fd, void* buffer, std::size_t size, off_t offset) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    return Whole(size, 0, [&](std::size_t done) {
        return ::pread(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
    });
}

IoResult WriteFull(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    return Whole(size, EIO,
                 [&](std::size_t done) { return ::write(fd, bytes + done, size - done); });
}

}  // namespace io
