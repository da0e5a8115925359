// dravlet-cli run in a child process, with its standard output and standard error kept: either
// the built program, as a user runs it, or its command line called in the child with system calls
// of the test's own in place (a failing fsync, say), which nothing outside the statically linked
// program could put there.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "filesystemcalls.h"

namespace clitest {

struct Outcome {
    int status = -1;  // the exit status, or -1 when a signal ended the child
    int signal = 0;   // the signal that ended it, or 0
    std::string out;
    std::string err;
};

// What the child does before the command runs: change its working folder, lower a limit.
using ChildSetup = std::function<void()>;

// The built dravlet-cli with the arguments after its name.
Outcome RunProgram(const std::vector<std::string>& arguments, const ChildSetup& setup = {});
// RunDravletCli with the same arguments, with calls in place of the system's in the child.
Outcome RunInProcess(const std::vector<std::string>& arguments, const io::FileSystemCalls& calls,
                     const ChildSetup& setup = {});

}  // namespace clitest
