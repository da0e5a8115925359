// dravlet-cli transfer | unlock | run-cart, run as a user runs it: exit statuses, standard output
// as the window program prints it, and the progress line on a terminal.
#include <Entry.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "commands.h"
#include "panel.h"
#include "recording_backend.h"
#include "simcopier.h"
#include "stdoutcapture.h"

extern char** environ;

namespace {

using copiertest::ReadBytes;
using copiertest::SimCopier;
using copiertest::TempDir;
using wire::Bytes;

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs dravlet-cli with the arguments; standard error goes to errFd and standard output to outFd
// when they are given.
CliRun RunCli(const std::vector<std::string>& arguments, int errFd = -1, int outFd = -1) {
    TempDir dir;
    const std::string outPath = dir.File("out"), errPath = dir.File("err");
    const pid_t child = fork();
    if (child == 0) {
        const int out =
            outFd >= 0 ? outFd : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = errFd >= 0 ? errFd : open(errPath.c_str(), O_WRONLY | O_CREAT, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(DRAVLET_CLI)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execve(DRAVLET_CLI, argv.data(), environ);
        _exit(127);
    }
    CliRun run;
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const Bytes out = ReadBytes(outPath), err = ReadBytes(errPath);
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    return run;
}

// A game image of the given blocks, with a copier header whose mode byte is mode.
Bytes Image(uint16_t blocks, uint8_t mode = 0x0C, std::array<uint8_t, 3> id = {}) {
    Bytes image(512 + blocks * 8192u);
    for (size_t i = 512; i < image.size(); ++i) {
        image[i] = static_cast<uint8_t>(i * 31 >> 5);
    }
    image[0] = blocks & 0xFF;
    image[1] = blocks >> 8;
    image[2] = mode;
    std::copy(id.begin(), id.end(), image.begin() + 8);
    return image;
}

enum class Port { kSim, kDead, kMissing };

struct CliCase {
    std::string name;
    std::vector<std::string> arguments;  // "IMAGE" stands for the image's path
    Port port;
    int status;
};

void PrintTo(const CliCase& cliCase, std::ostream* out) {
    *out << cliCase.name;
}

const CliCase kCliCases[] = {
    {"TransferDone", {"transfer", "IMAGE"}, Port::kSim, kExitDone},
    {"UnlockDone", {"unlock"}, Port::kSim, kExitDone},
    {"RunCartDone", {"run-cart"}, Port::kSim, kExitDone},
    {"ImageThatCannotBeOpened", {"transfer", "NOFILE"}, Port::kSim, kExitImageNotOpened},
    {"NoCommand", {}, Port::kSim, kExitUsage},
    {"TransferWithoutFile", {"transfer"}, Port::kSim, kExitUsage},
    {"UnknownCommand", {"upload", "IMAGE"}, Port::kSim, kExitUsage},
    {"TransferWithoutPort", {"transfer", "IMAGE"}, Port::kMissing, kExitPortNotOpened},
    {"RunCartWithoutPort", {"run-cart"}, Port::kMissing, kExitPortNotOpened},
    {"TransferToDeadCopier", {"transfer", "IMAGE"}, Port::kDead, kExitCopierNotReady},
    {"UnlockDeadCopier", {"unlock"}, Port::kDead, kExitCopierNotReady},
    {"TransferOfRefusedFile", {"transfer", "REFUSED"}, Port::kSim, kExitPartFileFailed},
    {"TransferWithMissingPart", {"transfer", "SPLIT"}, Port::kSim, kExitPartFileFailed},
};

class Cli : public ::testing::TestWithParam<CliCase> {
protected:
    TempDir images;
};

TEST_P(Cli, EndsWithItsExitStatus) {
    copiertest::WriteBytes(images.File("GAME.SWC"), Image(4));
    copiertest::WriteBytes(images.File("SAVE.SWC"), Image(4, 0x0C, {0xAA, 0xBB, 0x05}));
    copiertest::WriteBytes(images.File("SPLITA.SWC"), Image(4, 0x4C));
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().arguments) {
        arguments.push_back(argument == "IMAGE"     ? images.File("GAME.SWC")
                            : argument == "NOFILE"  ? images.File("NONE.SWC")
                            : argument == "REFUSED" ? images.File("SAVE.SWC")
                            : argument == "SPLIT"   ? images.File("SPLITA.SWC")
                                                    : argument);
    }
    const auto port = GetParam().port;
    SimCopier copier(port == Port::kDead ? "dead" : "");
    if (port == Port::kMissing) {
        setenv("DRAVLET_PORT", ("ppdev:" + images.File("parport")).c_str(), 1);
    }

    const CliRun run = RunCli(arguments);
    EXPECT_EQ(run.status, GetParam().status) << run.out << run.err;
    EXPECT_EQ(copiertest::ReadBytes(images.File("GAME.SWC")), Image(4)) << "the image was changed";
}

INSTANTIATE_TEST_SUITE_P(Commands, Cli, ::testing::ValuesIn(kCliCases),
                         [](const auto& info) { return info.param.name; });

TEST(CliTransfer, PrintsAndSendsWhatTheWindowProgramDoes) {
    TempDir images;
    const std::string image = images.File("GAME.SWC");
    copiertest::WriteBytes(image, Image(5));

    Bytes windowWire;
    std::string windowOut;
    {
        testsupport::RecordingBackend backend;
        HeadlessPanel panel;
        SimCopier copier("");
        ASSERT_EQ(get_ref_for_path(image.c_str(), &panel.View().imageref), B_OK);
        StdoutCapture output;
        output.Start();
        panel.View().StartTransfer();
        windowOut = output.Stop();
        windowWire = copier.Wire();
    }
    SimCopier copier("");
    const CliRun run = RunCli({"transfer", image});

    EXPECT_EQ(run.status, kExitDone);
    EXPECT_EQ(run.out, windowOut);
    EXPECT_TRUE(copier.Wire() == windowWire);
    EXPECT_EQ(run.err, "") << "no progress line where standard error is no terminal";
}

// A pseudo-terminal for dravlet-cli's output: Shown() is everything it put on the screen.
class Terminal {
public:
    Terminal() {
        fMaster = posix_openpt(O_RDWR | O_NOCTTY);
        if (fMaster >= 0 && grantpt(fMaster) == 0 && unlockpt(fMaster) == 0) {
            fTerminal = open(ptsname(fMaster), O_RDWR | O_NOCTTY);
        }
    }
    ~Terminal() {
        close(fTerminal);
        close(fMaster);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int Fd() const { return fTerminal; }
    // What was written, with the terminal's line ends ("\r\n") as the program's ("\n").
    std::string Shown() const {
        std::string shown;
        fcntl(fMaster, F_SETFL, O_NONBLOCK);
        char buffer[4096];
        for (ssize_t got; (got = read(fMaster, buffer, sizeof buffer)) > 0;) {
            shown.append(buffer, static_cast<size_t>(got));
        }
        for (size_t at; (at = shown.find("\r\n")) != std::string::npos;) {
            shown.erase(at, 1);
        }
        return shown;
    }

private:
    int fMaster = -1;
    int fTerminal = -1;
};

TEST(CliTransfer, DrawsOneProgressLineOnATerminal) {
    TempDir images;
    const std::string image = images.File("GAME.SWC");
    copiertest::WriteBytes(image, Image(6));
    SimCopier copier("");

    Terminal terminal;
    ASSERT_GE(terminal.Fd(), 0);
    const CliRun run = RunCli({"transfer", image}, terminal.Fd());
    const std::string shown = terminal.Shown();

    EXPECT_EQ(run.status, kExitDone);
    for (int block = 1; block <= 6; ++block) {
        EXPECT_NE(shown.find("\rblock " + std::to_string(block) + " of 6, "), std::string::npos)
            << shown;
    }
    EXPECT_NE(shown.find("KB/s"), std::string::npos) << shown;
    EXPECT_NE(shown.find("s left"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\n'), shown.size() - 1) << "one line, ended once: " << shown;
    EXPECT_EQ(run.out.find("block"), std::string::npos) << "standard output stays the program's";
}

// What a user sees of a stand-alone action when both outputs go to one terminal, and when they go
// to files: a failure said once, a done action said on the terminal only.
struct SayCase {
    std::string name;
    std::string command;
    Port port;
    bool onTerminal;
    std::string shown;  // on the terminal, or on standard error: all of it, or (a failure) once
    std::string out;    // once on standard output, when it is a file; empty: nothing there
};

void PrintTo(const SayCase& sayCase, std::ostream* out) {
    *out << sayCase.name;
}

const std::string kNotReady = "The copier did not become ready";

const SayCase kSayCases[] = {
    {"UnlockOnATerminal", "unlock", Port::kSim, true, "Unlock sent.\n", ""},
    {"RunCartOnATerminal", "run-cart", Port::kSim, true, "Run Cart sent.\n", ""},
    {"UnlockIntoFiles", "unlock", Port::kSim, false, "", ""},
    {"RunCartIntoFiles", "run-cart", Port::kSim, false, "", ""},
    {"DeadCopierOnATerminal", "unlock", Port::kDead, true, kNotReady, ""},
    {"DeadCopierIntoFiles", "run-cart", Port::kDead, false, kNotReady, kNotReady},
};

class CliSays : public ::testing::TestWithParam<SayCase> {};

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_P(CliSays, EachThingOnce) {
    const SayCase& say = GetParam();
    SimCopier copier(say.port == Port::kDead ? "dead" : "");
    Terminal terminal;
    ASSERT_GE(terminal.Fd(), 0);
    const CliRun run = say.onTerminal ? RunCli({say.command}, terminal.Fd(), terminal.Fd())
                                      : RunCli({say.command});
    const std::string shown = say.onTerminal ? terminal.Shown() : run.err;

    EXPECT_EQ(run.status, say.port == Port::kDead ? kExitCopierNotReady : kExitDone);
    if (say.port == Port::kDead) {
        EXPECT_EQ(Occurrences(shown, say.shown), 1u) << shown;
    } else {
        EXPECT_EQ(shown, say.shown);
    }
    if (say.out.empty()) {
        EXPECT_EQ(run.out, "");
    } else {
        EXPECT_EQ(Occurrences(run.out, say.out), 1u) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(StandAloneActions, CliSays, ::testing::ValuesIn(kSayCases),
                         [](const auto& info) { return info.param.name; });

TEST(CliConventions, VersionAndUnknownCommand) {
    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.status, kExitDone);
    EXPECT_EQ(version.out, "dravlet-cli " DRAVLET_VERSION "\n");

    const CliRun bogus = RunCli({"bogus", "GAME.SMC"});
    EXPECT_EQ(bogus.status, kExitUsage);
    EXPECT_EQ(bogus.out, "");
    EXPECT_EQ(bogus.err.rfind("dravlet-cli: unknown command 'bogus'\n", 0), 0u) << bogus.err;
    for (const char* command : {"info", "transfer", "unlock", "run-cart"}) {
        EXPECT_NE(bogus.err.find(command), std::string::npos) << command << " is not listed";
    }
}

}  // namespace
