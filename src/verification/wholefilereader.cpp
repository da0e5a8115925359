#include "wholefilereader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

WholeFileReader::WholeFileReader() : fBuffer(new unsigned char[kReadSize]) {}

bool WholeFileReader::ReadThrough(int fd, std::uint64_t length, const std::vector<FileScan*>& scans,
                                  std::string& error) {
    (void)posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::uint64_t done = 0;
    while (done < length) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(kReadSize, length - done));
        const ssize_t got = pread(fd, fBuffer.get(), wanted, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (got == 0) {
            error = "the file got shorter while it was read";
            return false;
        }
        for (FileScan* scan : scans) {
            scan->Take(done, fBuffer.get(), static_cast<std::size_t>(got));
        }
        done += static_cast<std::uint64_t>(got);
    }
    return true;
}
