// dravlet-cli, run as its own process as a user runs it, given every bad input of the table: its
// exit status, its standard output (the window program's) and the alerts it prints on standard
// error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <thread>

#include "cases.h"
#include "file_bytes.h"
#include "port_variable.h"
#include "temp_dir.h"
#include "untouched.h"

extern char** environ;

namespace badinput {
namespace {

using testsupport::ReadText;

namespace fs = std::filesystem;

constexpr auto kPatience = std::chrono::seconds(120);
// The smallest pipe Linux makes. The countdown is flushed line by line, and a line that does not
// fit in what is left of the page waits whole, so a pipe that waits may hold up to a line less.
constexpr int kPipePage = 4096;
constexpr int kLongestCountdownLine = 8;

struct CliRun {
    int status = -1;  // -1: killed after kPatience, or no exit status
    std::string out;
    std::string err;
};

// Waits until the pipe is full up to a line; false if the child ended first or kPatience passed.
bool WaitUntilFull(int pipe, pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        int queued = 0;
        if (ioctl(pipe, FIONREAD, &queued) == 0 && queued > kPipePage - kLongestCountdownLine) {
            return true;
        }
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            ended.si_pid != 0 || std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Runs dravlet-cli with the arguments and DRAVLET_PORT set to port. With whenOutputWaits, its
// standard output is a pipe of one page that nobody reads until the countdown has filled it: the
// child can then write one more page at most before it has to wait, and whenOutputWaits runs
// while it does, given the child's process id.
CliRun RunCli(const std::vector<std::string>& arguments, const std::string& port,
              const std::string& errPath, const std::function<void(pid_t)>& whenOutputWaits) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "DRAVLET_PORT=", 13) != 0) {
            environment.emplace_back(*entry);
        }
    }
    environment.push_back("DRAVLET_PORT=" + port);
    std::vector<char*> envp, argv{const_cast<char*>(DRAVLET_CLI)};
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    if (whenOutputWaits) {
        fcntl(out[1], F_SETPIPE_SZ, kPipePage);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, DRAVLET_CLI, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    CliRun run;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot run " << DRAVLET_CLI << ": " << std::strerror(spawned);
        close(out[0]);
        return run;
    }
    if (whenOutputWaits) {
        EXPECT_TRUE(WaitUntilFull(out[0], child)) << "the countdown never filled its pipe";
        whenOutputWaits(child);
    }

    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    bool killed = false;
    for (;;) {
        pollfd readable{out[0], POLLIN, 0};
        if (poll(&readable, 1, 100) > 0) {
            char buffer[65536];
            const ssize_t got = read(out[0], buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            run.out.append(buffer, static_cast<std::size_t>(got));
        } else if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            killed = true;
            break;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadText(errPath);
    return run;
}

std::vector<std::string> Arguments(const Case& badCase, const Scene& scene) {
    switch (badCase.action) {
        case Action::kInformation:
            return {"info", scene.chosen};
        case Action::kTransfer:
            return {"transfer", scene.chosen};
        case Action::kUnlock:
            return {"unlock"};
        case Action::kRunCart:
            return {"run-cart"};
    }
    return {};
}

class OnTheCli : public testing::TestWithParam<Case> {
protected:
    testsupport::TempDir inputs, copier, outputs;
};

TEST_P(OnTheCli, AnswersClearlyAndLosesNothing) {
    const Case& badCase = GetParam();
    const std::string folder = fs::canonical(inputs.Path()).string();
    Scene scene = badCase.make(folder);
    const std::string portPath = PortPath(badCase.port, copier.Path().string());
    PreparePort(badCase.port, copier.Path().string(), scene);
    if (badCase.removal == Removal::kCopierFolderAtFirstBlock) {
        scene.removed = portPath;
    }
    const std::vector<EntryState> before = FolderState(folder);
    // The command line is the choice: a file removed after it is gone when the program starts.
    if (badCase.removal == Removal::kAfterChoice) {
        fs::remove(scene.removed);
    }
    std::function<void(pid_t)> whenOutputWaits;
    if (badCase.removal == Removal::kAtFirstBlock ||
        badCase.removal == Removal::kCopierFolderAtFirstBlock) {
        whenOutputWaits = [&scene](pid_t) { fs::remove_all(scene.removed); };
    }
    if (badCase.removal == Removal::kCutShortAtFirstBlock) {
        whenOutputWaits = [&scene](pid_t) { CutShort(scene.removed); };
    }

    const CliRun run =
        RunCli(Arguments(badCase, scene), PortValue(badCase.port, copier.Path().string()),
               outputs.File("stderr"), whenOutputWaits);

    EXPECT_EQ(run.status, badCase.cliStatus) << "standard error: " << run.err;
    const std::string message = Expand(badCase.message, scene, folder, portPath);
    EXPECT_NE(run.out.find(message), std::string::npos)
        << "standard output lacks: " << message << "\nit holds: " << run.out.substr(0, 2000);
    // info goes on with its next file: a note on standard error, with the system's reason,
    // stands for the alert.
    const bool noted = badCase.action == Action::kInformation && !badCase.identified;
    // A folder named without -r is told so, with what to do.
    if (noted && std::string(badCase.name) == "Directory") {
        EXPECT_NE(run.err.find(Expand("dravlet-cli info: {chosen} is a folder: add -r to walk it\n",
                                      scene, folder, portPath)),
                  std::string::npos)
            << run.err;
    } else if (noted) {
        const std::string note = Expand(
            "dravlet-cli info: \"{chosen}\" could not be opened as an "
            "image: ",
            scene, folder, portPath);
        const auto noteAt = run.err.find(note);
        ASSERT_NE(noteAt, std::string::npos) << run.err;
        EXPECT_NE(run.err.find("; give a readable regular file\n", noteAt), std::string::npos)
            << run.err;
    }
    const std::vector<std::string> alerts = noted ? std::vector<std::string>{} : badCase.alerts;
    std::size_t at = 0;
    for (const std::string& alert : alerts) {
        const std::string text = Expand(alert, scene, folder, portPath) + "\n";
        at = run.err.find(text, at);
        EXPECT_NE(at, std::string::npos)
            << "standard error lacks the alert: " << text << "\nit holds: " << run.err;
    }
    if (badCase.identified) {
        EXPECT_NE(run.out.find("Velk "), std::string::npos) << run.out.substr(0, 2000);
        EXPECT_EQ(run.out.find("Velk Error"), std::string::npos) << run.out.substr(0, 2000);
    }
    if (badCase.identified && badCase.action == Action::kInformation) {
        EXPECT_NE(run.out.find("\nFormat: "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\nIntro/Trainer: "), std::string::npos) << run.out;
    }
    ExpectLeftAsItWas(badCase, scene, folder, copier.Path().string(), before);
}

// Two transfers at once into one simulated copier: the second waits for the first (and is refused
// with a message if the first takes longer than the wait), so the folder ends with the whole
// record of one transfer that ran, never with files of both.
TEST(TwoTransfersAtOnce, LeaveTheWholeRecordOfOne) {
    testsupport::TempDir inputs, copier, outputs;
    const std::string folder = fs::canonical(inputs.Path()).string();
    const Scene images[] = {LongGame(folder), Game(folder)};
    const std::vector<EntryState> before = FolderState(folder);
    const std::string port = "sim:" + copier.Path().string();
    for (int round = 0; round < 3; ++round) {
        std::future<CliRun> runs[2];
        for (int i = 0; i < 2; ++i) {
            runs[i] = std::async(std::launch::async, [&, i] {
                return RunCli({"transfer", images[i].chosen}, port,
                              outputs.File("stderr" + std::to_string(i)), {});
            });
        }
        bool ran[2];
        for (int i = 0; i < 2; ++i) {
            const CliRun done = runs[i].get();
            ran[i] = done.status == 0;
            if (!ran[i]) {
                EXPECT_EQ(done.status, 3) << done.err;
                EXPECT_NE(done.out.find(" is in use by another session, which did not end within "),
                          std::string::npos)
                    << done.out;
            }
        }
        ASSERT_TRUE(ran[0] || ran[1]) << "neither transfer ran";
        const std::string header = ReadText(copier.File("header.bin"));
        const std::string memory = ReadText(copier.File("memory.bin"));
        ASSERT_EQ(header.size(), 512u);
        bool whole = false;
        for (int i = 0; i < 2; ++i) {
            const std::string bytes = ReadText(images[i].chosen);
            whole =
                whole || (ran[i] && header == bytes.substr(0, 512) && memory == bytes.substr(512));
        }
        EXPECT_TRUE(whole) << "header.bin and memory.bin are not of one transfer (round " << round
                           << ")";
    }
    EXPECT_EQ(FolderState(folder), before);
}

// The bytes a transfer puts on the wire for n blocks up to the end of the last one: the write to
// 0xC008 (11), bank 0 (9), the header frame (9 + 512 + 1), then per block its group write (11),
// its bank (9) and its frame (9 + 8192 + 1).
std::size_t WireBytesForBlocks(std::size_t n) {
    return 11 + 9 + 522 + n * (11 + 9 + 8202);
}

// Ctrl-C, SIGTERM or SIGHUP while an upload runs (held in its countdown by a full pipe): the
// frame on the wire is finished, the port closed with the record written, and the program says
// how far it got and ends with 128 + the signal's number.
// A game image of 2100 blocks in an input folder of its own, what that folder holds, and a
// simulated copier's folder.
template <typename Parameter>
class OnALongImage : public testing::TestWithParam<Parameter> {
protected:
    testsupport::TempDir inputs, copier, outputs;
    const std::string folder = fs::canonical(inputs.Path()).string();
    const Scene scene = LongGame(folder);
    const std::vector<EntryState> before = FolderState(folder);
};

using Interrupted = OnALongImage<int>;

TEST_P(Interrupted, EndsTheUploadAfterTheFrameOnTheWire) {
    const CliRun run = RunCli({"transfer", scene.chosen}, "sim:" + copier.Path().string(),
                              outputs.File("stderr"), [](pid_t child) { kill(child, GetParam()); });

    EXPECT_EQ(run.status, 128 + GetParam()) << run.err;
    const std::string said = "\nThe transfer was interrupted after ";
    const std::size_t at = run.out.find(said);
    ASSERT_NE(at, std::string::npos) << run.out.substr(run.out.size() - 200);
    const std::size_t blocks = std::stoul(run.out.substr(at + said.size()));
    EXPECT_EQ(run.out.substr(at), said + std::to_string(blocks) + " blocks.\n");
    EXPECT_NE(run.err.find(said.substr(1) + std::to_string(blocks) + " blocks.\n"),
              std::string::npos)
        << run.err;
    EXPECT_GT(blocks, 0u);
    EXPECT_LT(blocks, 2100u);
    // Whole blocks only, and none of the closing commands that would start half an image.
    const std::string image = ReadText(scene.chosen);
    EXPECT_EQ(ReadText(copier.File("header.bin")), image.substr(0, 512));
    EXPECT_TRUE(ReadText(copier.File("memory.bin")) == image.substr(512, blocks * 8192))
        << "memory.bin does not hold the first " << blocks << " blocks";
    EXPECT_EQ(fs::file_size(copier.File("wire.bin")), WireBytesForBlocks(blocks));
    EXPECT_EQ(FolderState(folder), before);
}

INSTANTIATE_TEST_SUITE_P(BySignal, Interrupted, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& test) {
                             return std::string(sigabbrev_np(test.param));
                         });

// Runs dravlet-cli with the arguments, DRAVLET_PORT set to port, standard output on out and
// standard error into errPath; returns its exit status, or -1 when it did not exit by itself.
int RunCliOnto(const std::vector<std::string>& arguments, const std::string& port, int out,
               const std::string& errPath) {
    std::vector<char*> argv{const_cast<char*>(DRAVLET_CLI)};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_t child;
    {
        const testsupport::ScopedPortVariable variable(port);
        child = fork();
        if (child == 0) {
            dup2(out, STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
            execv(DRAVLET_CLI, argv.data());
            _exit(127);
        }
    }
    close(err);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Standard output that cannot take what is written: a full device, a pipe nobody reads. The
// program says so and fails, as the standard tools do; a transfer still runs to its end, so the
// copier and its record are whole.
struct UnwritableOutput {
    const char* name;
    bool transfer;    // transfer an image, or info --json it
    bool closedPipe;  // a pipe whose reader is gone, or /dev/full
    const char* reason;
};

void PrintTo(const UnwritableOutput& output, std::ostream* out) {
    *out << output.name;
}

using OutputFails = OnALongImage<UnwritableOutput>;

TEST_P(OutputFails, IsAFailureTold) {
    int out = -1;
    if (GetParam().closedPipe) {
        int ends[2];
        ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        close(ends[0]);
        out = ends[1];
    } else {
        out = open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(out, 0) << std::strerror(errno);
    }
    const std::vector<std::string> arguments =
        GetParam().transfer ? std::vector<std::string>{"transfer", scene.chosen}
                            : std::vector<std::string>{"info", "--json", scene.chosen};
    const int status =
        RunCliOnto(arguments, "sim:" + copier.Path().string(), out, outputs.File("stderr"));
    close(out);

    EXPECT_EQ(status, 8);
    // info tells first that the long game's pattern looks like no image.
    const std::string told = ReadText(outputs.File("stderr"));
    EXPECT_TRUE(
        told.ends_with(std::string("dravlet-cli: write error: ") + GetParam().reason + "\n"))
        << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), GetParam().transfer ? 1 : 2) << told;
    if (GetParam().transfer) {
        const std::string image = ReadText(scene.chosen);
        EXPECT_TRUE(ReadText(copier.File("memory.bin")) == image.substr(512))
            << "the upload did not run to its end";
    }
    EXPECT_EQ(FolderState(folder), before);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputFails,
    testing::Values(UnwritableOutput{"InfoOnAFullDevice", false, false, "No space left on device"},
                    UnwritableOutput{"TransferOnAFullDevice", true, false,
                                     "No space left on device"},
                    UnwritableOutput{"InfoIntoAPipeNobodyReads", false, true, "Broken pipe"},
                    UnwritableOutput{"TransferIntoAPipeNobodyReads", true, true, "Broken pipe"}),
    [](const testing::TestParamInfo<UnwritableOutput>& test) { return test.param.name; });

INSTANTIATE_TEST_SUITE_P(BadInput, OnTheCli, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

}  // namespace
}  // namespace badinput
