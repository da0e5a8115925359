/*
 * Forks a child whose two output streams go to files, so it cannot block on a full pipe while the
 * parent waits. Wait and the destructor share fPid, which is above zero only while a child is left
 * to reap.
 */
#include "program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "file_bytes.h"

extern char** environ;

namespace testsupport {
namespace {

std::string Text(const std::string& path) {
    const wire::Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& arguments) {
    const std::string out = fOutputs.File("out"), err = fOutputs.File("err");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    fPid = fork();
    if (fPid == 0) {
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
        execve(program.c_str(), argv.data(), environ);
        // Reached only when execve fails; _exit keeps the child from flushing stdio buffers copied
        // from the parent.
        _exit(127);
    }
}

ChildProgram::~ChildProgram() {
    if (fPid > 0) {
        kill(fPid, SIGKILL);
        waitpid(fPid, nullptr, 0);
    }
}

ProgramRun ChildProgram::Wait() {
    ProgramRun run;
    int status = 0;
    if (fPid > 0 && waitpid(fPid, &status, 0) == fPid) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    // Leaves the destructor nothing to kill, as the number may by now belong to another process.
    fPid = -1;
    run.out = Text(fOutputs.File("out"));
    run.err = Text(fOutputs.File("err"));
    return run;
}

}  // namespace testsupport
