// A program run as a child process, as a user runs it: in this process's environment, with its
// standard output and standard error kept in files, and how it ended.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace testsupport {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when a signal ended it
    int signal = 0;   // the signal that ended it, or 0
    std::string out;
    std::string err;
};

class ChildProgram {
public:
    // Starts program with the arguments.
    ChildProgram(const std::string& program, const std::vector<std::string>& arguments);
    // A child not waited for is killed and reaped.
    ~ChildProgram();

    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    pid_t Pid() const { return fPid; }
    // Waits for it to end.
    ProgramRun Wait();

private:
    TempDir fOutputs;
    pid_t fPid = -1;
};

inline ProgramRun RunProgram(const std::string& program,
                             const std::vector<std::string>& arguments) {
    return ChildProgram(program, arguments).Wait();
}

}  // namespace testsupport
