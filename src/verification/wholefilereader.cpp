/*
 * Each run is read by position into one reused buffer and shown to the scans only once it has
 * arrived whole.
 */
#include "wholefilereader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "fullio.h"

namespace {

unsigned char* PageAlignedBuffer(std::size_t size) {
    const long page = sysconf(_SC_PAGESIZE);
    // The size should be a multiple of the alignment: kReadSize, 1 MiB, is 256 pages of 4096
    // bytes.
    void* buffer = std::aligned_alloc(page > 0 ? static_cast<std::size_t>(page) : 4096, size);
    if (buffer == nullptr) {
        throw std::bad_alloc();
    }
    return static_cast<unsigned char*>(buffer);
}

}  // namespace

// Memory from aligned_alloc must go back through free, not the default delete[].
void WholeFileReader::FreeBuffer::operator()(unsigned char* buffer) const {
    std::free(buffer);
}

WholeFileReader::WholeFileReader() : fBuffer(PageAlignedBuffer(kReadSize)) {}

bool WholeFileReader::ReadThrough(int fd, std::uint64_t length, const std::vector<FileScan*>& scans,
                                  std::string& error) {
    (void)posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    for (std::uint64_t done = 0; done < length;) {
        // The minimum is taken in 64 bits before narrowing; 2.5 MiB gives runs of 1, 1 and 0.5
        // MiB.
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(kReadSize, length - done));
        const io::IoResult read =
            io::PreadFull(fd, fBuffer.get(), wanted, static_cast<off_t>(done));
        if (read.error != 0) {
            error = std::strerror(read.error);
            return false;
        }
        // Scans have already taken in the earlier runs, so after false their results cover only
        // part of the file.
        if (read.done < wanted) {
            error = "the file got shorter while it was read";
            return false;
        }
        for (FileScan* scan : scans) {
            scan->Add(done, fBuffer.get(), wanted);
        }
        done += wanted;
    }
    return true;
}
