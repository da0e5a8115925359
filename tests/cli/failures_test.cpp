// What dravlet-cli does when the system fails it at the last moment (the flush or the close of a
// file it made, the close of standard output, the flush of the simulated copier's record, a file
// grown to the process's size limit) and when a signal asks it to stop while it makes copier
// files: each said, with its exit status, and nothing half made left behind.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli_files.h"
#include "cli_run.h"
#include "exitstatus.h"
#include "fake_calls.h"
#include "file_bytes.h"
#include "port_variable.h"
#include "temp_dir.h"

namespace {

using clitest::Faults;
using clitest::FaultyCalls;
using clitest::Outcome;
using clitest::ToolFolder;

// A folder for the simulated copier's record, named by DRAVLET_PORT while it lives.
class SimFolder {
public:
    SimFolder() : fPort("sim:" + fDir.Path().string()) {}

    std::string Path() const { return fDir.Path().string(); }
    std::set<std::string> Names() const { return clitest::Names(fDir.Path()); }

private:
    testsupport::TempDir fDir;
    testsupport::ScopedPortVariable fPort;
};

// "{dir}" stands for the folder of the inputs, "{sim}" for the copier's.
std::string Expanded(const ToolFolder& folder, const SimFolder& sim, std::string text) {
    text = folder.Expanded(text);
    for (std::size_t at; (at = text.find("{sim}")) != std::string::npos;) {
        text.replace(at, 5, sim.Path());
    }
    return text;
}

struct FailedCall {
    const char* name;
    std::vector<std::string> arguments;
    Faults faults;
    int status;
    std::string message;  // on standard error
};

void PrintTo(const FailedCall& failed, std::ostream* out) {
    *out << failed.name;
}

const FailedCall kFailedCalls[] = {
    {"SwcFlush",
     {"swc", "{dir}/GAME.SFC", "-o", "{dir}/OUT"},
     {.failingFsync = 1},
     kExitOutputFailed,
     "dravlet-cli: cannot write {dir}/OUT: Input/output error.\n"},
    {"SwcFlushOfTheSecondPart",
     {"swc", "{dir}/GAME.SFC", "-o", "{dir}/OUT.SWC", "--split", "1"},
     {.failingFsync = 2},
     kExitOutputFailed,
     "dravlet-cli: cannot write {dir}/OUT.2: Input/output error.\n"},
    {"StripFlush",
     {"strip", "{dir}/GAME.SWC", "-o", "{dir}/OUT"},
     {.failingFsync = 1},
     kExitOutputFailed,
     "dravlet-cli: cannot write {dir}/OUT: Input/output error.\n"},
    {"JoinFlush",
     {"join", "{dir}/PART.1", "-o", "{dir}/OUT"},
     {.failingFsync = 1},
     kExitOutputFailed,
     "dravlet-cli: cannot write {dir}/OUT: Input/output error.\n"},
    {"SwcCloseOfTheFileMade",
     {"swc", "{dir}/GAME.SFC", "-o", "{dir}/OUT"},
     {.failingCloseOfFiles = true},
     kExitOutputFailed,
     "dravlet-cli: cannot write {dir}/OUT: Input/output error.\n"},
    {"InfoCloseOfStandardOutput",
     {"info", "{dir}/GAME.SFC"},
     {.failingCloseOfStdout = true},
     kExitWriteError,
     "dravlet-cli: write error: Input/output error\n"},
    {"TransferFlushOfTheCopiersRecord",
     {"transfer", "{dir}/GAME.SWC"},
     {.failingFdatasync = true},
     kExitPortNotClosed,
     "simulated copier: cannot write {sim}/wire.bin: Input/output error\n"},
};

class FailedCalls : public testing::TestWithParam<FailedCall> {};

TEST_P(FailedCalls, AreToldAndLeaveNothingBehind) {
    const FailedCall& failed = GetParam();
    ToolFolder folder;
    SimFolder sim;
    std::vector<std::string> arguments;
    for (const std::string& argument : failed.arguments) {
        arguments.push_back(Expanded(folder, sim, argument));
    }
    const auto before = folder.Listing();

    const Outcome run = clitest::RunInProcess(arguments, FaultyCalls(failed.faults));

    EXPECT_EQ(run.status, failed.status) << run.err;
    EXPECT_NE(run.err.find(Expanded(folder, sim, failed.message)), std::string::npos) << run.err;
    EXPECT_TRUE(folder.Listing() == before) << "a file was made, changed or left behind";
    EXPECT_TRUE(sim.Names().empty()) << "the copier's record or its temporary files are left";
}

INSTANTIATE_TEST_SUITE_P(Calls, FailedCalls, testing::ValuesIn(kFailedCalls),
                         [](const auto& test) { return test.param.name; });

// As after ulimit -f in a shell: a write beyond the limit raises SIGXFSZ, which kills a program
// that leaves it as it is.
struct SizeLimit {
    const char* name;
    std::vector<std::string> arguments;
    rlim_t bytes;
    int status;
    std::string message;  // on standard error
};

void PrintTo(const SizeLimit& limit, std::ostream* out) {
    *out << limit.name;
}

const SizeLimit kSizeLimits[] = {
    {"SwcOutput",
     {"swc", "{dir}/GAME.SFC", "-o", "{dir}/OUT"},
     100000,
     kExitOutputFailed,
     "dravlet-cli: cannot write {dir}/OUT: File too large.\n"},
    {"StandardOutput",
     {"info", "{dir}/GAME.SFC"},
     64,
     kExitWriteError,
     "dravlet-cli: write error: File too large\n"},
    {"CopiersRecord",
     {"transfer", "{dir}/GAME.SWC"},
     4096,
     kExitPortNotClosed,
     "simulated copier: cannot write {sim}/wire.bin: File too large\n"},
};

class FileSizeLimit : public testing::TestWithParam<SizeLimit> {};

TEST_P(FileSizeLimit, FailsTheWriteLikeAFullDiskAndLeavesNothingBehind) {
    const SizeLimit& limit = GetParam();
    ToolFolder folder;
    SimFolder sim;
    std::vector<std::string> arguments;
    for (const std::string& argument : limit.arguments) {
        arguments.push_back(Expanded(folder, sim, argument));
    }
    const auto before = folder.Listing();

    const Outcome run = clitest::RunProgram(arguments, [&limit] {
        const rlimit bytes{limit.bytes, limit.bytes};
        setrlimit(RLIMIT_FSIZE, &bytes);
        signal(SIGXFSZ, SIG_DFL);
    });

    EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal;
    EXPECT_EQ(run.status, limit.status) << run.err;
    EXPECT_NE(run.err.find(Expanded(folder, sim, limit.message)), std::string::npos) << run.err;
    EXPECT_TRUE(folder.Listing() == before) << "a file was made, changed or left behind";
    // The copier's header, written whole before the limit was reached, may stay.
    const std::set<std::string> names = sim.Names();
    EXPECT_TRUE(names.empty() || names == std::set<std::string>{"header.bin"})
        << "the copier's record cut short or its temporary files are left";
}

INSTANTIATE_TEST_SUITE_P(Writes, FileSizeLimit, testing::ValuesIn(kSizeLimits),
                         [](const auto& test) { return test.param.name; });

// Memory that runs out (as after ulimit -v, here while a DAT from an endless device is read up to
// its bound) is told in one line with the status for it, not left to abort. The sanitizers' run
// time reserves more address space than any such limit allows.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DRAVLET_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DRAVLET_SANITIZED 1
#endif
#endif

TEST(OutOfMemory, IsToldInOneLineWithItsStatus) {
#ifdef DRAVLET_SANITIZED
    GTEST_SKIP() << "a sanitizer's run time needs more address space than the limit";
#endif
    ToolFolder folder;
    const Outcome run =
        clitest::RunProgram({"info", "--dat", "/dev/zero", folder.Path() + "/GAME.SFC"}, [] {
            constexpr rlim_t kBytes = rlim_t{256} << 20;
            const rlimit space{kBytes, kBytes};
            setrlimit(RLIMIT_AS, &space);
        });
    EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal;
    EXPECT_EQ(run.status, kExitOutputFailed);
    EXPECT_EQ(run.err, "dravlet-cli: stopped by a failure it did not foresee: std::bad_alloc\n");
}

struct Interruption {
    const char* name;
    std::vector<std::string> arguments;
    int signal;
    std::string message;  // on standard error
};

void PrintTo(const Interruption& interruption, std::ostream* out) {
    *out << interruption.name;
}

const Interruption kInterruptions[] = {
    {"SwcSplitByCtrlC",
     {"swc", "{dir}/GAME.SFC", "-o", "{dir}/OUT.SWC", "--split", "1"},
     SIGINT,
     "dravlet-cli: interrupted (Interrupt); nothing was made.\n"},
    {"StripByTerm",
     {"strip", "{dir}/GAME.SWC", "-o", "{dir}/OUT"},
     SIGTERM,
     "dravlet-cli: interrupted (Terminated); nothing was made.\n"},
    {"JoinByHangUp",
     {"join", "{dir}/PART.1", "-o", "{dir}/OUT"},
     SIGHUP,
     "dravlet-cli: interrupted (Hangup); nothing was made.\n"},
};

class Interrupted : public testing::TestWithParam<Interruption> {};

// The signal comes while the first file made is flushed to the disk: the tool writes nothing
// further, puts nothing in place and removes its temporary files.
TEST_P(Interrupted, CopierFileToolsMakeNothingAndEndWith128PlusTheSignal) {
    const Interruption& interruption = GetParam();
    ToolFolder folder;
    const testsupport::TempDir logs;
    const std::string log = logs.File("fsyncs");
    const auto before = folder.Listing();

    const Outcome run =
        clitest::RunInProcess(folder.Expanded(interruption.arguments),
                              FaultyCalls({.signalInFsync = interruption.signal, .fsyncLog = log}));

    EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal;
    EXPECT_EQ(run.status, kExitSignalBase + interruption.signal) << run.err;
    EXPECT_EQ(run.err, interruption.message);
    EXPECT_TRUE(folder.Listing() == before) << "a file was made, changed or left behind";
    EXPECT_EQ(testsupport::ReadText(log), "s") << "files were still written after the signal";
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted, testing::ValuesIn(kInterruptions),
                         [](const auto& test) { return test.param.name; });

}  // namespace
