// The built window program asked only for its help or version, or given an option it does not
// know: it answers and ends without opening a window, so it runs where there is no display.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>

#include "archive_maker.h"
#include "file_bytes.h"
#include "process_watch.h"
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
    EXPECT_EQ(help.out.rfind("Usage: dravlet [--port PORT] [FILE]...\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);

    const Answer version = RunWindowProgram("--version");
    EXPECT_EQ(version.status, 0) << version.out;
    EXPECT_EQ(version.out, "dravlet " DRAVLET_VERSION "\n");

    const Answer unknown = RunWindowProgram("--bogus game.smc");
    EXPECT_EQ(unknown.status, 2) << unknown.out;
    EXPECT_EQ(unknown.out, "dravlet: unknown option '--bogus' (try dravlet --help)\n");
    for (const char* port : {"--port lpt1", "--port=lpt1"}) {
        const Answer wrong = RunWindowProgram(port);
        EXPECT_EQ(wrong.status, 2) << port;
        EXPECT_NE(wrong.out.find("dravlet: --port: \"lpt1\": not a port"), std::string::npos)
            << wrong.out;
    }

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

// The window program on Qt's offscreen platform, with its standard output and standard error on
// the descriptors given. It runs until it is signalled; one still running at the end is killed.
class WindowProgram {
public:
    WindowProgram(const std::vector<std::string>& arguments, int out, int err) {
        std::vector<char*> argv{const_cast<char*>(DRAVLET_WINDOW)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        fChild = fork();
        if (fChild == 0) {
            dup2(out, STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            execv(DRAVLET_WINDOW, argv.data());
            _exit(127);
        }
    }
    ~WindowProgram() {
        if (fChild > 0) {
            kill(fChild, SIGKILL);
            waitpid(fChild, nullptr, 0);
        }
    }
    WindowProgram(const WindowProgram&) = delete;
    WindowProgram& operator=(const WindowProgram&) = delete;

    pid_t Pid() const { return fChild; }

    // Sends the signal and waits up to 20 s for the end: its exit status, -1 when the signal
    // itself ended it, -2 when it did not end (the destructor kills it then). What comes from
    // drain meanwhile is read away, so that a program writing there never waits for a reader.
    int EndWith(int signal, int drain = -1) {
        kill(fChild, signal);
        int status = 0;
        pid_t ended = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((ended = waitpid(fChild, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd ready{drain, POLLIN, 0};
            if (poll(&ready, drain >= 0 ? 1 : 0, 20) == 1) {
                char buffer[512];
                if (read(drain, buffer, sizeof buffer) <= 0) {
                    drain = -1;
                }
            }
        }
        if (ended != fChild) {
            return -2;
        }
        fChild = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t fChild = -1;
};

// What comes from fd until text is among it, or until nothing has come for 20 s.
std::string ReadUntil(int fd, const std::string& text) {
    std::string read;
    char buffer[512];
    pollfd ready{fd, POLLIN, 0};
    while (read.find(text) == std::string::npos && poll(&ready, 1, 20000) == 1) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        read.append(buffer, static_cast<std::size_t>(got));
    }
    return read;
}

// A pipe whose ends close with it.
struct Pipe {
    Pipe() { valid = pipe2(ends, O_CLOEXEC) == 0; }
    ~Pipe() {
        close(ends[0]);
        close(ends[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int Read() const { return ends[0]; }
    int Write() const { return ends[1]; }

    bool valid = false;
    int ends[2] = {-1, -1};
};

// SIGTERM, SIGINT (Ctrl-C where it was started) and SIGHUP (that terminal closed) end the window
// program as its close box does, with status 0, also while an alert waits for a click: the alert
// closes by itself. Here the alert is the one of a file named on the command line that cannot be
// opened.
class WindowProgramSignal : public testing::TestWithParam<int> {};

TEST_P(WindowProgramSignal, EndsItWithAnAlertOnShow) {
    const testsupport::TempDir folder;
    Pipe output;
    ASSERT_TRUE(output.valid);
    WindowProgram program({folder.File("game.smc")}, output.Write(), STDERR_FILENO);
    // The message goes to standard output just before its alert shows.
    const std::string out = ReadUntil(output.Read(), "Velk Error");
    ASSERT_NE(out.find("Velk Error"), std::string::npos)
        << "no message of the file that cannot be opened: " << out;
    // Once the alert is up, the program has nothing left to do but wait for a click.
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        return testsupport::AllThreadsAsleep(program.Pid());
    })) << "the program never came to wait on its alert";

    const int status = program.EndWith(GetParam());
    ASSERT_NE(status, -2) << "the program waited for a click";
    ASSERT_NE(status, -1) << "ended by the signal itself";
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowProgramSignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& signal) {
                             return std::string(sigabbrev_np(signal.param));
                         });

// Named a 7z whose image follows 512 MiB of zeros in one solid block, the window decodes for
// seconds before it can show the image; SIGTERM meanwhile stops the read and ends the program
// within a second, as its close box would.
TEST(WindowProgramOnAnArchive, EndsBySigtermWhileTheArchiveIsRead) {
    const testsupport::TempDir folder;
    const std::string archive = folder.File("big.7z");
    archivetest::WriteArchive(archive, archivetest::Form::kSevenZipDeflated,
                              {{"zeros.bin", "", false, std::uint64_t{512} << 20},
                               {"game.sfc", std::string(1 << 20, 'G')}});
    Pipe output;
    ASSERT_TRUE(output.valid);
    WindowProgram program({archive}, output.Write(), output.Write());
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return testsupport::HoldsOpen(program.Pid(), archive); }, std::chrono::seconds(20)))
        << "the archive was never opened";
    const auto signalled = std::chrono::steady_clock::now();
    const int status = program.EndWith(SIGTERM, output.Read());
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(1));
    EXPECT_EQ(status, 0);
}

// A file named with an escape sequence: on a terminal the window program's console shows it
// spelled out, so the terminal obeys none of it.
TEST(WindowProgramConsole, ShowsControlCharactersSpelledOutOnATerminal) {
    const testsupport::TempDir folder;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    const std::string name = folder.File("gone\033]0;title\007.sfc");
    {
        // Standard error goes where the test's does: a report there is seen, and never waits.
        WindowProgram program({name}, terminal, STDERR_FILENO);
        const std::string shown = ReadUntil(master, "Velk Error");
        EXPECT_NE(shown.find("\"" + folder.File("gone\\033]0;title\\007.sfc") + ".\""),
                  std::string::npos)
            << shown;
        EXPECT_EQ(shown.find('\033'), std::string::npos) << "an escape reached the terminal";
        EXPECT_EQ(program.EndWith(SIGTERM, master), 0);
    }
    close(terminal);
    close(master);
}

// A file named from a working folder that was removed: the program says which file it cannot
// open and why, and comes up without it.
TEST(WindowProgramCommandLine, NamesAFileWhoseFolderIsGone) {
    std::string removed;
    {
        const testsupport::TempDir folder;
        removed = folder.Path().string();
    }
    Pipe errors;
    ASSERT_TRUE(errors.valid);
    WindowProgram program({removed + "/game.smc"}, STDOUT_FILENO, errors.Write());
    const std::string message =
        "dravlet: cannot open " + removed + "/game.smc: its folder does not exist\n";
    const std::string said = ReadUntil(errors.Read(), message);
    EXPECT_NE(said.find(message), std::string::npos) << said;
    EXPECT_EQ(program.EndWith(SIGTERM), 0);
}

}  // namespace
