// Identification throughput: dravlet-cli info --json against a baseline that only opens each image,
// reads the same byte ranges through buffered C streams, as the identification must, and closes
// it. All run as child processes over the same synthetic images (in the page cache after a warm-up
// round), in batches of files on the command line, with their output thrown away. Prints files per
// second and the ratio of the times; the same reading by plain pread is shown for reference.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kDefaultFiles = 10000;
constexpr std::size_t kBatchSize = 2500;
constexpr int kRounds = 11;
constexpr off_t kMbit = 131072;

void Put(int fd, off_t offset, const std::string& bytes) {
    if (pwrite(fd, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size())) {
        std::perror("pwrite");
        std::exit(1);
    }
}

// A sparse image of 1 to 4 Mbit of one of the four layouts, with a plausible internal header and
// now and then a copier hint, so that the identification takes its different roads.
void WriteImage(const std::string& path, int index) {
    const bool headered = index % 2 == 1;
    const bool hiRom = index % 4 >= 2;
    const off_t length = (1 + index % 4) * kMbit + (headered ? 512 : 0);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ftruncate(fd, length) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    const off_t base = headered ? 512 : 0;
    const off_t header = base + (hiRom ? 0xFFC0 : 0x7FC0);
    char title[32];
    std::snprintf(title, sizeof title, "BENCH IMAGE %05d", index);
    Put(fd, header, title);
    const char fields[] = {static_cast<char>(9 + index % 3),  // size exponent
                           static_cast<char>(index % 4),      // RAM exponent
                           static_cast<char>(index % 16),     // country
                           static_cast<char>(index % 256),    // maker
                           static_cast<char>(index % 3),      // version
                           // checksum complement and checksum
                           static_cast<char>(0x34), static_cast<char>(0x12),
                           static_cast<char>(0xCB), static_cast<char>(0xED)};
    Put(fd, header + 0x17, std::string(fields, sizeof fields));
    if (headered && index % 8 == 1) {
        Put(fd, 4, std::string(1, static_cast<char>(0xCC)));
    }
    close(fd);
}

// Runs program with the files as arguments, its output going nowhere; true when it exits with 0.
bool RunBatch(const std::string& program, const std::vector<std::string>& leading,
              const std::vector<std::string>& files, std::size_t first, std::size_t count) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : leading) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    for (std::size_t i = first; i < first + count; ++i) {
        argv.push_back(const_cast<char*>(files[i].c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Seconds for one pass of program over all files.
double TimePass(const std::string& program, const std::vector<std::string>& leading,
                const std::vector<std::string>& files) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t first = 0; first < files.size(); first += kBatchSize) {
        if (!RunBatch(program, leading, files, first, std::min(kBatchSize, files.size() - first))) {
            std::fprintf(stderr, "bench-identification: %s failed on a batch\n", program.c_str());
            std::exit(1);
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int fileCount = argc > 1 ? std::atoi(argv[1]) : kDefaultFiles;
    if (fileCount <= 0) {
        std::fprintf(stderr, "usage: bench-identification [FILES]\n");
        return 2;
    }

    std::string directory =
        (std::filesystem::temp_directory_path() / "dravlet-bench-ident-XXXXXX").string();
    if (mkdtemp(directory.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    std::vector<std::string> files;
    for (int i = 0; i < fileCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/image%05d.%s", i, i % 2 == 1 ? "smc" : "sfc");
        files.push_back(directory + name);
        WriteImage(files.back(), i);
    }

    const std::string cli = DRAVLET_CLI;
    const std::string baseline = IDENTIFICATION_BASELINE;
    const std::vector<std::string> infoJson{"info", "--json"};
    const std::vector<std::string> stdio{"stdio"};
    const std::vector<std::string> pread{"pread"};

    // The warm-up fills the page cache and loads the programs. Each round then times the three
    // one after another, so that a round's ratios compare runs made under the same load; the
    // medians over the rounds are shown.
    TimePass(baseline, stdio, files);
    TimePass(cli, infoJson, files);
    std::vector<double> baselineTimes, cliTimes, preadTimes, ratios, preadRatios;
    for (int round = 0; round < kRounds; ++round) {
        baselineTimes.push_back(TimePass(baseline, stdio, files));
        cliTimes.push_back(TimePass(cli, infoJson, files));
        preadTimes.push_back(TimePass(baseline, pread, files));
        ratios.push_back(cliTimes.back() / baselineTimes.back());
        preadRatios.push_back(cliTimes.back() / preadTimes.back());
    }

    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);

    std::printf("identification of %d images, batches of %zu files, medians of %d rounds\n",
                fileCount, kBatchSize, kRounds);
    std::printf("baseline: open, the same ranges by C streams, close %10.0f files/s\n",
                fileCount / Median(baselineTimes));
    std::printf("dravlet-cli info --json                            %10.0f files/s\n",
                fileCount / Median(cliTimes));
    std::printf("ratio: dravlet-cli time / baseline time            %10.2f (goal: under 1.50)\n",
                Median(ratios));
    std::printf(
        "reference: the same ranges by pread                %10.0f files/s "
        "(dravlet-cli time / this: %.2f)\n",
        fileCount / Median(preadTimes), Median(preadRatios));
    return 0;
}
