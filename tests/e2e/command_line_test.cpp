// The built window program asked only for its help or version, or given an option it does not
// know: it answers and ends without opening a window, so it runs where there is no display.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "file_bytes.h"
#include "temp_dir.h"

namespace {

struct Answer {
    int status = -1;
    std::string out;
};

// Runs dravlet with the arguments where no display can be reached; standard error joins
// standard output.
Answer RunWindowProgram(const std::string& arguments) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " +
                                std::string(DRAVLET_WINDOW) + " " + arguments + " 2>&1";
    Answer answer;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return answer;
    }
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        answer.out.append(buffer, got);
    }
    const int status = pclose(pipe);
    answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return answer;
}

TEST(WindowProgramCommandLine, HelpAndVersionPrintAndEndWithoutAWindow) {
    const Answer help = RunWindowProgram("--help");
    EXPECT_EQ(help.status, 0) << help.out;
    EXPECT_EQ(help.out.rfind("Usage: dravlet [FILE]...\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);

    const Answer version = RunWindowProgram("--version");
    EXPECT_EQ(version.status, 0) << version.out;
    EXPECT_EQ(version.out, "dravlet " DRAVLET_VERSION "\n");

    const Answer unknown = RunWindowProgram("--bogus game.smc");
    EXPECT_EQ(unknown.status, 2) << unknown.out;
    EXPECT_EQ(unknown.out, "dravlet: unknown option '--bogus' (try dravlet --help)\n");

    // The same place without those: the program tries for its window, and says it cannot.
    const Answer window = RunWindowProgram("game.smc");
    EXPECT_EQ(window.status, 1) << window.out;
    EXPECT_NE(window.out.find("no display found"), std::string::npos) << window.out;
}

// The manual page names every option the help does (the page is written by hand, the help is
// the program's).
TEST(WindowProgramCommandLine, ManualPageNamesEveryOptionOfTheHelp) {
    const Answer help = RunWindowProgram("--help");
    const std::string page = testsupport::ReadText(DRAVLET_WINDOW_MANUAL);
    ASSERT_FALSE(page.empty()) << DRAVLET_WINDOW_MANUAL;
    int options = 0;
    for (std::size_t at = help.out.find("  --"); at != std::string::npos;
         at = help.out.find("  --", at + 1)) {
        const std::size_t end = help.out.find(' ', at + 2);
        const std::string option = help.out.substr(at + 4, end - at - 4);
        EXPECT_NE(page.find(".B \\-\\-" + option), std::string::npos) << "--" << option;
        ++options;
    }
    EXPECT_GE(options, 2) << help.out;
}

// SIGTERM, SIGINT (Ctrl-C where it was started) and SIGHUP (that terminal closed) end the window
// program as its close box does, with status 0, also while an alert waits for a click: the alert
// closes by itself. Here the alert is the one of a file named on the command line that cannot be
// opened.
class WindowProgramSignal : public testing::TestWithParam<int> {};

TEST_P(WindowProgramSignal, EndsItWithAnAlertOnShow) {
    const testsupport::TempDir folder;
    const std::string missing = folder.File("game.smc");
    int output[2];
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(DRAVLET_WINDOW, DRAVLET_WINDOW, missing.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    // The message goes to standard output just before its alert shows.
    std::string out;
    char buffer[512];
    pollfd ready{output[0], POLLIN, 0};
    while (out.find("Velk Error") == std::string::npos && poll(&ready, 1, 20000) == 1) {
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(got));
    }
    if (out.find("Velk Error") == std::string::npos) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "no message of the file that cannot be opened: " << out;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child, GetParam());

    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    close(output[0]);
    ASSERT_EQ(ended, child) << "the program waited for a click";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowProgramSignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& signal) {
                             return std::string(sigabbrev_np(signal.param));
                         });

}  // namespace
