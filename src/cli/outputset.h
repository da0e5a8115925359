// The files one run of swc, strip or join makes, as one set: each written whole under a
// temporary name, then all put in place, or none of them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "outputfile.h"

// Makes the files at paths, fill writing the content of the i-th, and puts them in place only once
// all are written and on the disk: when one cannot be made, none is. A file already at a path is
// replaced only with force, even one that appears while the tool runs. SIGINT, SIGTERM and SIGHUP
// stop it, with every temporary file removed, until the placing begins, which is over in
// moments. Returns the exit status; a refusal is said on standard error.
int MakeOutputs(const std::vector<std::string>& paths, bool force,
                const std::function<int(std::size_t, OutputFile&)>& fill);

// 0, or where a signal asked the tool to stop, 128 + its number, said on standard error: for the
// loops of fill, so that a large file is not written on to its end first.
int StopWhenInterrupted();
