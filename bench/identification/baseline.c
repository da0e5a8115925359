/* The benchmark's baseline: for each image named on the command line, the reading that any
 * identification of it must do, and nothing else. It opens the file, takes its length, reads the
 * byte ranges the identification reads, one pread each, in the same order (the first copier
 * header bytes, the HiROM checksum pair, the internal header, and the maker code in front of it
 * when the header says so), and closes it. It prints only a sum of what it read, so that no read
 * can be left out. */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kMakerByteSeeCode = 0x33 };

static unsigned long Sum(const unsigned char* bytes, size_t count) {
    unsigned long sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += bytes[i];
    }
    return sum;
}

/* The sum of the ranges read, or -1 when the file cannot be opened. */
static long ReadRanges(const char* path) {
    unsigned char copier[16] = {0}, pair[4] = {0}, header[28] = {0}, makerCode[2] = {0};
    struct stat status;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    fstat(fd, &status);
    const int headered = (status.st_size & 1023) != 0;
    (void)pread(fd, copier, sizeof copier, 0);
    (void)pread(fd, pair, sizeof pair, headered ? 66012 : 65500);
    const int hiRom = (pair[0] + 256 * pair[1]) + (pair[2] + 256 * pair[3]) == 0xFFFF;
    const off_t place = (headered ? 33216 : 32704) + (hiRom ? 32768 : 0);
    (void)pread(fd, header, sizeof header, place);
    if (header[0x1A] == kMakerByteSeeCode) {
        (void)pread(fd, makerCode, sizeof makerCode, place - 16);
    }
    close(fd);
    return (long)(Sum(copier, sizeof copier) + Sum(pair, sizeof pair) +
                  Sum(header, sizeof header) + Sum(makerCode, sizeof makerCode));
}

int main(int argc, char** argv) {
    unsigned long sum = 0;
    int unopened = 0;
    for (int i = 1; i < argc; ++i) {
        const long read = ReadRanges(argv[i]);
        if (read < 0) {
            ++unopened;
        } else {
            sum += (unsigned long)read;
        }
    }
    printf("%lu\n", sum);
    return unopened == 0 ? 0 : 1;
}
