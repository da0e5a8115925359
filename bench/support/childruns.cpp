/*
 * Times whole programs as child processes. Compare asks TimePass for a pass of each runner per
 * round, TimePass cuts the file list into batches, and RunBatch spawns one child per batch and
 * waits for it, so process start and exit count in the time. A batch with a status that is not
 * allowed ends the whole process, so callers see no partial times. The other functions read the
 * file count and make, name, fill and remove image files.
 */
#include "childruns.h"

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

extern char** environ;

namespace bench {

namespace {

// The program's exit status, or -1 when it could not be run or did not exit.
int RunBatch(const std::string& program, const std::vector<std::string>& leading,
             const std::vector<std::string>& files, std::size_t first, std::size_t count) {
    // The array only borrows the strings' buffers, so the strings must stay alive and unchanged
    // until posix_spawn returns.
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
    // posix_spawn does not search PATH, so program must be a path. It returns an error number, and
    // child is meaningful only on success, so waitpid must not follow a failure.
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

double TimePass(const Runner& runner, const std::vector<std::string>& files) {
    const auto start = std::chrono::steady_clock::now();
    // batchSize must be above zero, or first would never advance. The last batch takes what is
    // left: 10 files at 4 a batch run as 4, 4 and 2.
    for (std::size_t first = 0; first < files.size(); first += runner.batchSize) {
        const int status = RunBatch(runner.program, runner.leading, files, first,
                                    std::min(runner.batchSize, files.size() - first));
        const std::vector<int>& allowed = runner.allowedStatuses;
        if (std::find(allowed.begin(), allowed.end(), status) == allowed.end()) {
            std::fprintf(stderr, "bench: %s failed on a batch (status %d)\n",
                         runner.program.c_str(), status);
            std::exit(1);
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // There must be at least one value, so Compare needs at least one round. Eleven values give
    // index 5.
    return values[values.size() / 2];
}

int FileCount(int argc, char** argv, int fallback, const char* program) {
    const int count = argc > 1 ? std::atoi(argv[1]) : fallback;
    if (count <= 0) {
        std::fprintf(stderr, "usage: %s [FILES]\n", program);
        std::exit(2);
    }
    return count;
}

std::string ImagePath(const std::string& directory, int index, int digits) {
    char name[32];
    std::snprintf(name, sizeof name, "/image%0*d.%s", digits, index,
                  index % 2 == 1 ? "smc" : "sfc");
    return directory + name;
}

std::string MakeImageDirectory(const char* prefix) {
    std::string directory =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so directory holds the real name afterwards.
    if (mkdtemp(directory.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return directory;
}

void RemoveImageDirectory(const std::string& directory) {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

void Put(int fd, long long offset, const void* bytes, std::size_t count) {
    if (pwrite(fd, bytes, count, offset) != static_cast<ssize_t>(count)) {
        std::perror("pwrite");
        std::exit(1);
    }
}

Comparison Compare(const Runner& baseline, const Runner& program,
                   const std::vector<std::string>& files, int rounds) {
    TimePass(baseline, files);
    TimePass(program, files);
    std::vector<double> baselineTimes, programTimes, ratios;
    for (int round = 0; round < rounds; ++round) {
        baselineTimes.push_back(TimePass(baseline, files));
        programTimes.push_back(TimePass(program, files));
        // The median of the ratios is not the ratio of the medians: baseline times 1, 2, 3 against
        // 3, 2, 6 give ratios 3, 1, 2 with median 2, while the medians 2 and 3 would give 1.5.
        ratios.push_back(programTimes.back() / baselineTimes.back());
    }
    return {Median(baselineTimes), Median(programTimes), Median(ratios)};
}

}  // namespace bench
