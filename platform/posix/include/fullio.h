// Whole reads and writes. The system may give or take fewer bytes than asked, or be interrupted
// by a signal before it moves any; these go on until the job is done, the file ends, or a real
// error stops them, so no caller has a loop of its own to get wrong.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace io {

// How far a whole read or write got: done bytes moved, and error 0 when it stopped because it was
// done (or, for a read, at the end of the file), else the errno that stopped it.
struct IoResult {
    std::size_t done = 0;
    int error = 0;
};

// Reads size bytes into buffer from the descriptor's offset on.
IoResult ReadFull(int fd, void* buffer, std::size_t size);
// Reads size bytes into buffer from offset on; the descriptor's own offset is not moved.
IoResult PreadFull(int fd, void* buffer, std::size_t size, off_t offset);
// Writes size bytes. A write that takes nothing and names no error would take nothing again: it
// stops the write with EIO.
IoResult WriteFull(int fd, const void* data, std::size_t size);

}  // namespace io
