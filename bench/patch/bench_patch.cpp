// Patching at the speed of a plain copy, and making patches as small and as fast as a delta
// tool's. A 4 MiB image (with an internal header, so that the IPS form check finds an image) and
// its translation (3000 scattered changes of 1 to 16 bytes, a 256 KiB block moved) are written
// once; the driver makes the BPS and IPS patches of the pair. Then, medians of rounds:
//   - applying each patch (bench-patch-driver apply) against the baseline that only reads the
//     image and the patch and writes the image (goal: under 1.5 times its time);
//   - making the BPS (bench-patch-driver bps) against xdelta3 -e on the same pair (goal: under 2
//     times its time, the patch under 1.5 times its size).
//
//     bench-patch
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "childruns.h"

namespace {

constexpr std::size_t kImageBytes = std::size_t{4} << 20;
constexpr int kScatteredChanges = 3000;
constexpr std::size_t kMovedBlock = 256 * 1024;
constexpr int kRuns = 10;  // processes a pass
constexpr int kRounds = 11;

std::uint64_t gState = 0x9E3779B97F4A7C15ULL;
std::uint32_t Next() {
    gState ^= gState << 13;
    gState ^= gState >> 7;
    gState ^= gState << 17;
    return static_cast<std::uint32_t>(gState >> 32);
}

std::vector<unsigned char> Image() {
    std::vector<unsigned char> image(kImageBytes);
    for (unsigned char& byte : image) {
        byte = static_cast<unsigned char>(Next());
    }
    // A LoROM internal header: title, map byte, size byte, a pair that adds up, reset vector.
    const char title[] = "DRAVLET BENCH IMAGE  ";
    std::copy(title, title + 21, image.begin() + 0x7FC0);
    image[0x7FD5] = 0x20;
    image[0x7FD7] = 12;
    image[0x7FDC] = 0x5A;
    image[0x7FDD] = 0x5A;
    image[0x7FDE] = 0xA5;
    image[0x7FDF] = 0xA5;
    image[0x7FFC] = 0x00;
    image[0x7FFD] = 0x80;
    return image;
}

std::vector<unsigned char> Translated(std::vector<unsigned char> image) {
    for (int i = 0; i < kScatteredChanges; ++i) {
        const std::size_t at = 0x8000 + Next() % (image.size() - 0x8000 - 16);
        const std::size_t length = 1 + Next() % 16;
        for (std::size_t j = 0; j < length; ++j) {
            image[at + j] = static_cast<unsigned char>(Next());
        }
    }
    const auto from = image.begin() + 0x100000;
    const std::vector<unsigned char> block(from, from + kMovedBlock);
    image.erase(from, from + kMovedBlock);
    image.insert(image.begin() + 0x300000, block.begin(), block.end());
    return image;
}

void Write(const std::string& path, const std::vector<unsigned char>& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    bench::Put(fd, 0, bytes.data(), bytes.size());
    close(fd);
}

long long SizeOf(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

// kRuns triples of first, second and an output of its own.
std::vector<std::string> Triples(const std::string& first, const std::string& second,
                                 const std::string& out) {
    std::vector<std::string> files;
    for (int i = 0; i < kRuns; ++i) {
        files.insert(files.end(), {first, second, out + std::to_string(i)});
    }
    return files;
}

std::string InPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

}  // namespace

int main() {
    const std::string directory = bench::MakeImageDirectory("dravlet-bench-patch");
    const std::string game = directory + "/GAME.SFC";
    const std::string translation = directory + "/TRANSLATION.SFC";
    const std::vector<unsigned char> image = Image();
    Write(game, image);
    Write(translation, Translated(image));
    const std::string bps = directory + "/FIX.BPS";
    const std::string ips = directory + "/FIX.IPS";
    bench::TimePass({PATCH_DRIVER, {"bps"}, 3}, {game, translation, bps});
    bench::TimePass({PATCH_DRIVER, {"ips"}, 3}, {game, translation, ips});

    std::printf(
        "patches of a 4 MiB image and its translation (%d changes, a %zu KiB block "
        "moved), %d processes a pass, medians of %d rounds\n",
        kScatteredChanges, kMovedBlock / 1024, kRuns, kRounds);
    for (const auto& [name, patch] : {std::pair{"BPS", bps}, std::pair{"IPS", ips}}) {
        const std::vector<std::string> files = Triples(game, patch, directory + "/OUT.SFC");
        const bench::Comparison times =
            bench::Compare({BASELINE, {}, 3}, {PATCH_DRIVER, {"apply"}, 3}, files, kRounds);
        std::printf(
            "apply %s (%lld bytes): baseline %6.2f ms, driver %6.2f ms, ratio %5.2f "
            "(goal: under 1.50)\n",
            name, SizeOf(patch), 1000 * times.baselineSeconds / kRuns,
            1000 * times.programSeconds / kRuns, times.ratio);
    }

    const std::string xdelta3 = InPath("xdelta3");
    if (xdelta3.empty()) {
        std::printf(
            "make BPS: xdelta3 is not installed (scripts/setup --test installs it), "
            "nothing to compare with\n");
    } else {
        const std::vector<std::string> made = Triples(game, translation, directory + "/MADE.BPS");
        const std::vector<std::string> deltas = Triples(game, translation, directory + "/MADE.XD3");
        // xdelta3 takes its source after -s and ignores an output it is to replace with -f.
        std::vector<std::string> xdeltaFiles;
        for (int i = 0; i < kRuns; ++i) {
            xdeltaFiles.insert(xdeltaFiles.end(), {"-s", game, translation, deltas[3 * i + 2]});
        }
        bench::Runner measured{PATCH_DRIVER, {"bps"}, 3};
        bench::Runner delta{xdelta3, {"-e", "-f"}, 4};
        bench::TimePass(delta, xdeltaFiles);
        bench::TimePass(measured, made);
        std::vector<double> deltaTimes, madeTimes, ratios;
        for (int round = 0; round < kRounds; ++round) {
            deltaTimes.push_back(bench::TimePass(delta, xdeltaFiles));
            madeTimes.push_back(bench::TimePass(measured, made));
            ratios.push_back(madeTimes.back() / deltaTimes.back());
        }
        const long long bpsSize = SizeOf(made[2]);
        const long long deltaSize = SizeOf(deltas[2]);
        std::printf("make BPS: xdelta3 -e %7.2f ms, %lld bytes; driver %7.2f ms, %lld bytes\n",
                    1000 * bench::Median(deltaTimes) / kRuns, deltaSize,
                    1000 * bench::Median(madeTimes) / kRuns, bpsSize);
        std::printf(
            "make BPS: time ratio %5.2f (goal: under 2.00), size ratio %5.2f (goal: under "
            "1.50)\n",
            bench::Median(ratios), static_cast<double>(bpsSize) / static_cast<double>(deltaSize));
    }
    bench::RemoveImageDirectory(directory);
    return 0;
}
