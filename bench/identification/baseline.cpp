// The benchmark's baseline: for each image named on the command line, the least any identification
// must do. It opens the file, takes its length, reads the byte ranges the identification reads
// (the copier header bytes, the HiROM checksum pair, the internal header with the maker code in
// front of it) and closes it. It prints only a sum of what it read, so that nothing is left out.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

unsigned long SumOfRanges(int fd) {
    const off_t length = lseek(fd, 0, SEEK_END);
    const bool headered = (length & 1023) != 0;
    unsigned char copierBytes[16] = {};
    unsigned char pair[4] = {};
    unsigned char header[44] = {};

    (void)pread(fd, copierBytes, sizeof copierBytes, 0);
    (void)pread(fd, pair, sizeof pair, headered ? 66012 : 65500);
    const bool hiRom = (pair[0] + 256 * pair[1]) + (pair[2] + 256 * pair[3]) == 0xFFFF;
    const off_t internalHeader = (headered ? 33216 : 32704) + (hiRom ? 32768 : 0);
    // From the maker code, 16 bytes in front, to the version byte at 0x1B.
    (void)pread(fd, header, sizeof header, internalHeader - 16);

    unsigned long sum = 0;
    for (unsigned char byte : copierBytes) {
        sum += byte;
    }
    for (unsigned char byte : header) {
        sum += byte;
    }
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long sum = 0;
    int unopened = 0;
    for (int i = 1; i < argc; ++i) {
        const int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            ++unopened;
            continue;
        }
        sum += SumOfRanges(fd);
        close(fd);
    }
    std::printf("%lu\n", sum);
    return unopened == 0 ? 0 : 1;
}
