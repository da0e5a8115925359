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

// Writes count bytes at offset of fd, or ends the process with a message.
void Put(int fd, long long offset, const void* bytes, std::size_t count);

// Seconds for one pass of program, given leading arguments and then the files in batches of
// batchSize per process. Ends the process with a message when a run fails (exit status not 0, or
// any status not in allowedStatuses when that is given).
double TimePass(const std::string& program, const std::vector<std::string>& leading,
                const std::vector<std::string>& files, std::size_t batchSize,
                const std::vector<int>& allowedStatuses = {0});

double Median(std::vector<double> values);

}  // namespace bench
