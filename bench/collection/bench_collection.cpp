// A collection checked: 3,000 images of 256 and 512 Kbit (every other one behind a copier header,
// their bytes half compressible, as ROM data is) timed as two comparisons, each against its
// baseline in the same run, with the programs' output thrown away:
//
// - the DAT: dravlet-cli info --dat with a Logiqx DAT of 4,000 games (a third of the images
//   listed by SHA-1, a third by size and CRC32 only, the rest of the games other data) against
//   dravlet-cli info --hash alone over the same images, 500 a process: loading and matching the
//   DAT may cost little beside the hashing that both do;
// - the zip: dravlet-cli info over a zip of the same images, in one process, against the same
//   images unzipped (dravlet-cli info over the files, in one process) plus bsdtar -xf of the zip,
//   the archive library's own speed at unpacking it (bsdtar, of libarchive-tools, must be
//   installed).
//
//     bench-collection [IMAGES]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "childruns.h"
#include "imagehashes.h"

extern char** environ;

namespace {

// The images are noise, with no internal header: info ends with 12 for them.
const std::vector<int> kInfoDone = {0, 12};

namespace fs = std::filesystem;

constexpr int kDefaultImages = 3000;
constexpr int kDatGames = 4000;
constexpr std::size_t kBatchSize = 500;
constexpr int kRounds = 7;
constexpr long long kKbit = 128;

// Bytes of four random bits each: deflate packs them to a little over half, as it does ROM data.
std::vector<unsigned char> ImageBytes(int index) {
    const bool headered = index % 2 == 1;
    const long long length = (index % 4 < 2 ? 256 : 512) * kKbit + (headered ? 512 : 0);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    std::uint64_t state = static_cast<std::uint64_t>(index) * 0x9E3779B97F4A7C15ULL + 1;
    for (unsigned char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<unsigned char>((state >> 40) & 0x0F);
    }
    return bytes;
}

ImageHashes HashesOf(const std::vector<unsigned char>& bytes) {
    ImageHasher hasher;
    std::string error;
    ImageHashes hashes;
    if (hasher.Begin(bytes.size() % 1024 != 0 ? 512 : 0, error)) {
        hasher.Add(0, bytes.data(), bytes.size());
        if (hasher.Finish(hashes, error)) {
            return hashes;
        }
    }
    std::fprintf(stderr, "bench-collection: %s\n", error.c_str());
    std::exit(1);
}

// The images in directory, and the DAT's games: each third of them listed by SHA-1 (with size
// and CRC32), by size and CRC32 alone, or not at all; then games of other data up to kDatGames.
std::vector<std::string> WriteCollection(const std::string& directory, int count,
                                         const std::string& datPath) {
    std::vector<std::string> files;
    std::ofstream dat(datPath);
    dat << "<?xml version=\"1.0\"?>\n<datafile>\n<header><name>bench</name></header>\n";
    int games = 0;
    for (int i = 0; i < count; ++i) {
        files.push_back(bench::ImagePath(directory, i, 5));
        const std::vector<unsigned char> bytes = ImageBytes(i);
        const int fd = open(files.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::perror(files.back().c_str());
            std::exit(1);
        }
        bench::Put(fd, 0, bytes.data(), bytes.size());
        close(fd);
        if (i % 3 == 2) {
            continue;
        }
        const Digests data = HashesOf(bytes).data;
        dat << "<game name=\"Game " << i << "\"><rom name=\"Game " << i << ".sfc\" size=\""
            << data.bytes << "\" crc=\"" << HexCrc32(data.crc32) << "\"";
        if (i % 3 == 0) {
            dat << " sha1=\"" << Hex(data.sha1) << "\"";
        }
        dat << "/></game>\n";
        ++games;
    }
    for (; games < kDatGames; ++games) {
        char sha1[41];
        std::snprintf(sha1, sizeof sha1, "%040x", games);
        dat << "<game name=\"Other " << games << "\"><rom name=\"Other " << games
            << ".sfc\" size=\"65536\" crc=\"" << HexCrc32(static_cast<std::uint32_t>(games))
            << "\" sha1=\"" << sha1 << "\"/></game>\n";
    }
    dat << "</datafile>\n";
    if (!dat) {
        std::fprintf(stderr, "bench-collection: cannot write %s\n", datPath.c_str());
        std::exit(1);
    }
    return files;
}

// Runs the command in folder with its output thrown away; ends the process unless it succeeds.
void RunQuietly(const std::vector<std::string>& command, const std::string& folder) {
    std::vector<char*> argv;
    for (const std::string& argument : command) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench-collection: %s failed%s\n", argv[0],
                     spawned != 0 ? " to start (is libarchive-tools installed?)" : "");
        std::exit(1);
    }
}

double Seconds(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds bsdtar takes to unpack the zip into a fresh folder, which is removed afterwards.
double TimeUnzip(const std::string& zip, const std::string& scratch) {
    fs::remove_all(scratch);
    fs::create_directory(scratch);
    const auto start = std::chrono::steady_clock::now();
    RunQuietly({"bsdtar", "-xf", zip}, scratch);
    const double seconds = Seconds(start);
    fs::remove_all(scratch);
    return seconds;
}

struct ZipTimes {
    double unzip;
    double unzipped;
    double zip;
    double ratio;
};

ZipTimes CompareZip(const std::string& zip, const std::vector<std::string>& files,
                    const std::string& scratch) {
    const bench::Runner unzipped{DRAVLET_CLI, {"info"}, files.size(), kInfoDone};
    const bench::Runner zipped{DRAVLET_CLI, {"info"}, 1, kInfoDone};
    TimeUnzip(zip, scratch);
    bench::TimePass(unzipped, files);
    bench::TimePass(zipped, {zip});
    std::vector<double> unzipTimes, unzippedTimes, zipTimes, ratios;
    for (int round = 0; round < kRounds; ++round) {
        unzipTimes.push_back(TimeUnzip(zip, scratch));
        unzippedTimes.push_back(bench::TimePass(unzipped, files));
        zipTimes.push_back(bench::TimePass(zipped, {zip}));
        ratios.push_back(zipTimes.back() / (unzipTimes.back() + unzippedTimes.back()));
    }
    return {bench::Median(unzipTimes), bench::Median(unzippedTimes), bench::Median(zipTimes),
            bench::Median(ratios)};
}

}  // namespace

int main(int argc, char** argv) {
    const int count = bench::FileCount(argc, argv, kDefaultImages, "bench-collection");
    const std::string directory = bench::MakeImageDirectory("dravlet-bench-collection");
    const std::string images = directory + "/images";
    fs::create_directory(images);
    const std::string dat = directory + "/set.dat";
    const std::vector<std::string> files = WriteCollection(images, count, dat);
    const std::string zip = directory + "/images.zip";
    RunQuietly({"bsdtar", "--format", "zip", "-cf", zip, "."}, images);

    // Not every image is in the DAT: info --dat ends with 11.
    const bench::Comparison dats =
        bench::Compare({DRAVLET_CLI, {"info", "--hash"}, kBatchSize, kInfoDone},
                       {DRAVLET_CLI, {"info", "--dat", dat}, kBatchSize, {0, 11}}, files, kRounds);
    const ZipTimes zipped = CompareZip(zip, files, directory + "/unzipped");
    bench::RemoveImageDirectory(directory);

    std::printf("a collection of %d images of 256 and 512 Kbit, medians of %d rounds\n", count,
                kRounds);
    std::printf("baseline: info --hash, %zu images a process        %10.0f images/s\n", kBatchSize,
                count / dats.baselineSeconds);
    std::printf("info --dat (a DAT of %d games)                   %10.0f images/s\n", kDatGames,
                count / dats.programSeconds);
    std::printf("ratio: info --dat time / info --hash time         %10.2f (goal: under 1.50)\n",
                dats.ratio);
    std::printf("baseline: bsdtar -xf of the zip                   %10.0f images/s\n",
                count / zipped.unzip);
    std::printf("          + info of the unzipped images           %10.0f images/s\n",
                count / zipped.unzipped);
    std::printf("info of the zip                                   %10.0f images/s\n",
                count / zipped.zip);
    std::printf("ratio: zip time / (unzip + unzipped) time         %10.2f (goal: under 2.00)\n",
                zipped.ratio);
    return 0;
}
