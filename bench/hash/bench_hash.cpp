// The hashes of a collection check: a program that hashes each image, against a minimal C program
// that reads the same files once in 1 MiB reads and feeds each read to the same four hash
// functions of the same libraries (zlib's CRC32, libcrypto's MD5, SHA-1 and SHA-256; for a file
// with a copier header, those of its data and of the whole file). Both run as child processes
// over the same 48 images of 4 to 32 Mbit (96 MiB, in the page cache after a warm-up pass), all
// files on one command line, with their output thrown away. Prints the data rates and the ratio
// of the times.
//
// The measured program is the library's own driver (bench-hash-driver) unless a command is given
// after "--", as dravlet-cli info --hash will be:
//
//     bench-hash [FILES] [-- PROGRAM ARGUMENT...]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "childruns.h"
#include "noiseimages.h"

namespace {

constexpr int kDefaultFiles = 48;
constexpr int kRounds = 11;

}  // namespace

int main(int argc, char** argv) {
    int ownArguments = argc;
    bench::Runner measured{HASH_DRIVER, {}, 0};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0 && i + 1 < argc) {
            ownArguments = i;
            measured.program = argv[i + 1];
            measured.leading.assign(argv + i + 2, argv + argc);
            // The images are noise, with no internal header: info ends with 12 for them.
            measured.allowedStatuses = {0, 12};
            break;
        }
    }
    const int fileCount = bench::FileCount(ownArguments, argv, kDefaultFiles, "bench-hash");

    const std::string directory = bench::MakeImageDirectory("dravlet-bench-hash");
    const bench::NoiseImages images = bench::WriteNoiseImages(directory, fileCount);
    measured.batchSize = images.files.size();
    const bench::Comparison times =
        bench::Compare({BASELINE, {}, images.files.size()}, measured, images.files, kRounds);
    bench::RemoveImageDirectory(directory);

    const double mbytes = static_cast<double>(images.totalBytes) / (1 << 20);
    std::string command = measured.program.substr(measured.program.rfind('/') + 1);
    for (const std::string& argument : measured.leading) {
        command += " " + argument;
    }
    std::printf(
        "hashes of %d images of 4 to 32 Mbit (%.0f MiB), one process, medians of %d rounds\n",
        fileCount, mbytes, kRounds);
    std::printf("baseline: 1 MiB reads, CRC32 MD5 SHA-1 SHA-256    %10.0f MiB/s\n",
                mbytes / times.baselineSeconds);
    std::printf("%-50s%10.0f MiB/s\n", command.c_str(), mbytes / times.programSeconds);
    std::printf("ratio: measured time / baseline time              %10.2f (goal: under 1.20)\n",
                times.ratio);
    return 0;
}
