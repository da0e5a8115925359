// The second opinion's reading: dravlet-cli info --verify, which identifies each image and then
// reads it whole for its checksum and map, against a minimal C program that only reads the same
// files in 1 MiB reads and sums their bytes. Both run as child processes over the same images of
// 4 to 32 Mbit of data that is not zero (in the page cache after a warm-up pass), all files on
// one command line, with their output thrown away. Prints the data rate and the ratio of the
// times.
#include <cstdio>

#include "childruns.h"
#include "noiseimages.h"

namespace {

constexpr int kDefaultFiles = 48;
constexpr int kRounds = 11;

}  // namespace

int main(int argc, char** argv) {
    const int fileCount = bench::FileCount(argc, argv, kDefaultFiles, "bench-verify");

    const std::string directory = bench::MakeImageDirectory("dravlet-bench-verify");
    const bench::NoiseImages images = bench::WriteNoiseImages(directory, fileCount);
    const std::vector<std::string>& files = images.files;

    // Images of random bytes have bad checksums: info --verify ends with 6.
    const bench::Comparison times =
        bench::Compare({BASELINE, {}, files.size()},
                       {DRAVLET_CLI, {"info", "--verify"}, files.size(), {0, 6}}, files, kRounds);
    bench::RemoveImageDirectory(directory);

    const double mbytes = static_cast<double>(images.totalBytes) / (1 << 20);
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
