// What the benchmarks that time whole processes share: running a program over a batch of files
// with its output thrown away, timing passes over many files, and a median over rounds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// A fresh directory under the system's temporary directory for a benchmark's images; the process
// ends with a message when none can be made.
std::string MakeImageDirectory(const char* prefix);
void RemoveImageDirectory(const std::string& directory);

// How many images a benchmark makes: its first argument, or fallback without one. Anything but a
// positive count ends the process with a usage line naming program (status 2).
int FileCount(int argc, char** argv, int fallback, const char* program);

// The path of image number index in directory, numbered with digits places; every other one is an
// .smc, the rest .sfc, as a collection holds both.
std::string ImagePath(const std::string& directory, int index, int digits);

// Writes count bytes at offset of fd, or ends the process with a message.
void Put(int fd, long long offset, const void* bytes, std::size_t count);

// One program as a benchmark runs it: its leading arguments, how many files a process, and the
// exit statuses that count as done.
struct Runner {
    std::string program;
    std::vector<std::string> leading;
    std::size_t batchSize;
    std::vector<int> allowedStatuses = {0};
};

// Medians over the rounds: seconds for a pass of each, and the ratio of program to baseline.
struct Comparison {
    double baselineSeconds;
    double programSeconds;
    double ratio;
};

// Seconds for one pass of the runner over all files, batchSize a process; ends the process with a
// message when a run exits with a status not allowed.
double TimePass(const Runner& runner, const std::vector<std::string>& files);

// The middle value of some, the upper of the two middle ones for an even count.
double Median(std::vector<double> values);

// A warm-up pass of each fills the page cache and loads the programs. Each round then times the
// two one after the other over all files, so that a round's ratio compares runs made under the
// same load.
Comparison Compare(const Runner& baseline, const Runner& program,
                   const std::vector<std::string>& files, int rounds);

}  // namespace bench
