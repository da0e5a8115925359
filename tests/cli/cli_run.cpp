/*
 * Forks a child for each command, sends its output to files in a temporary folder, waits for it
 * and turns its wait status into an Outcome. RunProgram replaces the child with the built program,
 * while RunInProcess calls the command line inside the child, so that replaced system calls and
 * setup never reach the test process.
 */
#include "cli_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dravletcli.h"
#include "file_bytes.h"
#include "temp_dir.h"

extern char** environ;

namespace clitest {
namespace {

// Runs body in a child whose standard output and standard error go to files; body returns the
// child's exit status.
Outcome InChild(const std::function<int()>& body) {
    testsupport::TempDir folder;
    const std::string outPath = folder.File("out"), errPath = folder.File("err");
    const pid_t child = fork();
    if (child == 0) {
        dup2(open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
        dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
        // _exit skips the exit handlers and stdio buffers copied from the test process, which exit
        // would run and write a second time.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    Outcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.out = testsupport::ReadText(outPath);
    outcome.err = testsupport::ReadText(errPath);
    return outcome;
}

// The pointers lead into arguments, which must outlive the result; the closing null is what execve
// needs.
std::vector<char*> Argv(const char* program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

Outcome RunProgram(const std::vector<std::string>& arguments, const ChildSetup& setup) {
    return InChild([&] {
        if (setup) {
            setup();
        }
        std::vector<char*> argv = Argv(DRAVLET_CLI, arguments);
        execve(DRAVLET_CLI, argv.data(), environ);
        // Reached only when execve fails; 127 is also the shell's status for a command not found.
        return 127;
    });
}

Outcome RunInProcess(const std::vector<std::string>& arguments, const io::FileSystemCalls& calls,
                     const ChildSetup& setup) {
    return InChild([&] {
        if (setup) {
            setup();
        }
        io::UseFileSystemCalls(&calls);
        std::vector<char*> argv = Argv("dravlet-cli", arguments);
        // The count leaves out the closing null: two arguments make four entries and a count of 3.
        return RunDravletCli(static_cast<int>(argv.size()) - 1, argv.data());
    });
}

}  // namespace clitest
