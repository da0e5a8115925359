// Identification throughput: dravlet-cli info --json against a minimal C program that, per image,
// only opens it, takes its length, reads the byte ranges the identification reads with one pread
// each, and closes it. Both run as child processes over the same synthetic images (in the page
// cache after a warm-up pass), 500 files on each command line, process start included, with
// their output thrown away. Prints files per second and the ratio of the times.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "childruns.h"

namespace {

constexpr int kDefaultFiles = 3000;
constexpr std::size_t kBatchSize = 500;
constexpr int kRounds = 21;
constexpr long long kKbit = 128;

// A sparse image of 256 Kbit to 4 Mbit of one of the four layouts, with a plausible internal
// header and now and then a copier hint, so that the identification takes its different roads.
void WriteImage(const std::string& path, int index) {
    const bool headered = index % 2 == 1;
    const bool hiRom = index % 4 >= 2;
    // 256 Kbit, 512 Kbit, 1, 2 or 4 Mbit; HiROM from 512 Kbit on, as its header lies at 64 Kbyte.
    const int sizeStep = hiRom ? 1 + index % 4 : index % 5;
    const long long length = (256 * kKbit << sizeStep) + (headered ? 512 : 0);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ftruncate(fd, length) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    const long long base = headered ? 512 : 0;
    const long long header = base + (hiRom ? 0xFFC0 : 0x7FC0);
    char title[32];
    const int titleLength = std::snprintf(title, sizeof title, "BENCH IMAGE %05d", index);
    bench::Put(fd, header, title, static_cast<std::size_t>(titleLength));
    const unsigned char fields[] = {static_cast<unsigned char>(6 + sizeStep),  // size exponent
                                    static_cast<unsigned char>(index % 4),     // RAM exponent
                                    static_cast<unsigned char>(index % 16),    // country
                                    static_cast<unsigned char>(index % 256),   // maker
                                    static_cast<unsigned char>(index % 3),     // version
                                    // checksum complement and checksum
                                    0x34, 0x12, 0xCB, 0xED};
    bench::Put(fd, header + 0x17, fields, sizeof fields);
    if (headered && index % 8 == 1) {
        const unsigned char hint = 0xCC;
        bench::Put(fd, 4, &hint, 1);
    }
    close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    const int fileCount = bench::FileCount(argc, argv, kDefaultFiles, "bench-identification");

    const std::string directory = bench::MakeImageDirectory("dravlet-bench-ident");
    std::vector<std::string> files;
    for (int i = 0; i < fileCount; ++i) {
        files.push_back(bench::ImagePath(directory, i, 5));
        WriteImage(files.back(), i);
    }

    const bench::Comparison times = bench::Compare(
        {BASELINE, {}, kBatchSize}, {DRAVLET_CLI, {"info", "--json"}, kBatchSize}, files, kRounds);
    bench::RemoveImageDirectory(directory);

    std::printf(
        "identification of %d images of 256 Kbit to 4 Mbit, %zu files a process, "
        "medians of %d rounds\n",
        fileCount, kBatchSize, kRounds);
    std::printf("baseline: open, fstat, a pread a range, close     %10.0f files/s\n",
                fileCount / times.baselineSeconds);
    std::printf("dravlet-cli info --json                           %10.0f files/s\n",
                fileCount / times.programSeconds);
    std::printf("ratio: dravlet-cli time / baseline time           %10.2f (goal: under 1.50)\n",
                times.ratio);
    return 0;
}
