// An image that cannot be opened ends the process with its message and status 1. Run in a child
// process, as the ending is real.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "image_fixture.h"
#include "swcview.h"
#include "swcwindow.h"

namespace {

struct ChildResult {
    std::string output;
    int status;
};

// Identifies path in a child process and collects what it printed to standard output.
ChildResult IdentifyInChild(const std::string& path) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDOUT_FILENO);
        auto* window = new SwcWindow(kMainWindowFrame);
        window->PanelView()->getcinfo(path.c_str());
        // Reached only if the identification failed to end the process.
        std::fflush(stdout);
        _exit(99);
    }
    close(pipeFds[1]);
    ChildResult result{};
    char buffer[512];
    ssize_t count;
    while ((count = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class FatalOpenError : public testing::TestWithParam<const char*> {
protected:
    fixture::TempDir directory;
};

TEST_P(FatalOpenError, PrintsTheMessageAndEndsWithStatus1) {
    const std::string kind = GetParam();
    const std::string path = (directory.Path() / kind).string();
    if (kind == "directory") {
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    } else if (kind == "fifo") {
        // Nothing ever writes to it: opening it must not wait for a writer.
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    }

    const ChildResult result = IdentifyInChild(path);

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "\nVelk Error:  Cannot open input file \"" + path + ".\"\n\n");
}

INSTANTIATE_TEST_SUITE_P(Identification, FatalOpenError,
                         testing::Values("missing", "directory", "fifo"));

}  // namespace
