// The benchmark's baseline: for each image named on the command line, the reading that any
// identification of it must do, and nothing else. It opens the file, takes its length, reads the
// byte ranges the identification reads, in the same order (the first copier header bytes, the
// HiROM checksum pair, the internal header, and the maker code in front of it when the header
// says so) and closes it. It prints only a sum of what it read, so that no read can be left out.
//
// "stdio" reads as the identification must, through buffered C streams; "pread" reads with one
// system call per range, the floor for any reading at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMakerByteSeeCode = 0x33;

struct Ranges {
    unsigned char copier[16] = {};
    unsigned char pair[4] = {};
    unsigned char header[28] = {};
    unsigned char makerCode[2] = {};
};

off_t PairOffset(off_t length) {
    return (length & 1023) != 0 ? 66012 : 65500;
}

off_t HeaderOffset(off_t length, const unsigned char (&pair)[4]) {
    const bool hiRom = (pair[0] + 256 * pair[1]) + (pair[2] + 256 * pair[3]) == 0xFFFF;
    return ((length & 1023) != 0 ? 33216 : 32704) + (hiRom ? 32768 : 0);
}

bool ReadWithStdio(const char* path, Ranges& ranges) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    struct stat status;
    fstat(fileno(file), &status);
    auto read = [file](off_t offset, unsigned char* target, std::size_t count) {
        fseeko(file, offset, SEEK_SET);
        (void)std::fread(target, 1, count, file);
    };
    read(0, ranges.copier, sizeof ranges.copier);
    read(PairOffset(status.st_size), ranges.pair, sizeof ranges.pair);
    const off_t header = HeaderOffset(status.st_size, ranges.pair);
    read(header, ranges.header, sizeof ranges.header);
    if (ranges.header[0x1A] == kMakerByteSeeCode) {
        read(header - 16, ranges.makerCode, sizeof ranges.makerCode);
    }
    std::fclose(file);
    return true;
}

bool ReadWithPread(const char* path, Ranges& ranges) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat status;
    fstat(fd, &status);
    (void)pread(fd, ranges.copier, sizeof ranges.copier, 0);
    (void)pread(fd, ranges.pair, sizeof ranges.pair, PairOffset(status.st_size));
    const off_t header = HeaderOffset(status.st_size, ranges.pair);
    (void)pread(fd, ranges.header, sizeof ranges.header, header);
    if (ranges.header[0x1A] == kMakerByteSeeCode) {
        (void)pread(fd, ranges.makerCode, sizeof ranges.makerCode, header - 16);
    }
    close(fd);
    return true;
}

unsigned long Sum(const Ranges& ranges) {
    unsigned char bytes[sizeof(Ranges)];
    std::memcpy(bytes, &ranges, sizeof bytes);
    unsigned long sum = 0;
    for (unsigned char byte : bytes) {
        sum += byte;
    }
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "stdio") != 0 && std::strcmp(argv[1], "pread") != 0)) {
        std::fprintf(stderr, "usage: bench-identification-baseline stdio|pread FILE...\n");
        return 2;
    }
    const bool stdio = std::strcmp(argv[1], "stdio") == 0;
    unsigned long sum = 0;
    int unopened = 0;
    for (int i = 2; i < argc; ++i) {
        Ranges ranges;
        if (stdio ? ReadWithStdio(argv[i], ranges) : ReadWithPread(argv[i], ranges)) {
            sum += Sum(ranges);
        } else {
            ++unopened;
        }
    }
    std::printf("%lu\n", sum);
    return unopened == 0 ? 0 : 1;
}
