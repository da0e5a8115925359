// The second opinion's reading: dravlet-cli info --verify, which identifies each image and then
// reads it whole for its checksum and map, against a minimal C program that only reads the same
// files in 1 MiB reads and sums their bytes. Both run as child processes over the same images of
// 4 to 32 Mbit of data that is not zero (in the page cache after a warm-up pass), all files on
// one command line, with their output thrown away. Prints the data rate and the ratio of the
// times.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "childruns.h"

namespace {

constexpr int kDefaultFiles = 48;
constexpr int kRounds = 11;
constexpr long long kMbit = 131072;
constexpr long long kSizesMbit[] = {4, 8, 12, 16, 24, 32};

// Bytes that no image has in common with another, from a simple generator.
void FillBytes(std::vector<unsigned char>& bytes, std::uint64_t seed) {
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
    for (unsigned char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<unsigned char>(state >> 32);
    }
}

long long WriteImage(const std::string& path, int index) {
    const bool headered = index % 2 == 1;
    const long long length =
        kSizesMbit[index % std::size(kSizesMbit)] * kMbit + (headered ? 512 : 0);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    FillBytes(bytes, static_cast<std::uint64_t>(index));
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    bench::Put(fd, 0, bytes.data(), bytes.size());
    close(fd);
    return length;
}

}  // namespace

int main(int argc, char** argv) {
    const int fileCount = bench::FileCount(argc, argv, kDefaultFiles, "bench-verify");

    const std::string directory = bench::MakeImageDirectory("dravlet-bench-verify");
    std::vector<std::string> files;
    long long total = 0;
    for (int i = 0; i < fileCount; ++i) {
        files.push_back(bench::ImagePath(directory, i, 3));
        total += WriteImage(files.back(), i);
    }

    // Images of random bytes have bad checksums: info --verify ends with 6.
    const bench::Comparison times =
        bench::Compare({BASELINE, {}, files.size()},
                       {DRAVLET_CLI, {"info", "--verify"}, files.size(), {0, 6}}, files, kRounds);
    bench::RemoveImageDirectory(directory);

    const double mbytes = static_cast<double>(total) / (1 << 20);
    std::printf(
        "verification of %d images of 4 to 32 Mbit (%.0f MiB), one process, medians of "
        "%d rounds\n",
        fileCount, mbytes, kRounds);
    std::printf("baseline: 1 MiB reads, bytes summed               %10.0f MiB/s\n",
                mbytes / times.baselineSeconds);
    std::printf("dravlet-cli info --verify                         %10.0f MiB/s\n",
                mbytes / times.programSeconds);
    std::printf("ratio: dravlet-cli time / baseline time           %10.2f (goal: under 1.30)\n",
                times.ratio);
    return 0;
}
