/*
 * Replaces four file system calls with ones that fail, raise a signal or plant a file at a chosen
 * moment, and otherwise pass on to the system. FaultyCalls stores the faults and zeroes the
 * counters, which the fakes share. A counter is raised before it is compared, so the first call is
 * number 1 and a fault numbered 0 matches none.
 */
#include "fake_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "file_bytes.h"

namespace clitest {
namespace {

Faults gFaults;
int gFsyncs = 0;
int gRenames = 0;

int Failed() {
    errno = EIO;
    return -1;
}

int FakeFsync(int fd) {
    ++gFsyncs;
    if (!gFaults.fsyncLog.empty()) {
        const int log = open(gFaults.fsyncLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        (void)write(log, "s", 1);
        close(log);
    }
    // Left at 0, the signal comes in the first fsync; with 3, two fsyncs pass before it.
    const int signalling = gFaults.signallingFsync != 0 ? gFaults.signallingFsync : 1;
    if (gFsyncs == signalling && gFaults.signalInFsync != 0) {
        raise(gFaults.signalInFsync);
    }
    // Planted before this fsync returns, so the file is there when the caller takes its next step.
    if (gFsyncs == gFaults.plantingFsync) {
        testsupport::WriteBytes(gFaults.plantPath, {'o', 't', 'h', 'e', 'r'});
    }
    return gFsyncs == gFaults.failingFsync ? Failed() : ::fsync(fd);
}

int FakeFdatasync(int fd) {
    return gFaults.failingFdatasync ? Failed() : ::fdatasync(fd);
}

int FakeClose(int fd) {
    const bool fails = fd == STDOUT_FILENO ? gFaults.failingCloseOfStdout
                                           : fd > STDERR_FILENO && gFaults.failingCloseOfFiles;
    const int closed = ::close(fd);  // closed all the same, as a failing close leaves it
    return fails ? Failed() : closed;
}

int FakeRenameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    ++gRenames;
    if (gRenames == gFaults.replacingRename) {
        // Another run, with --force, puts its file over one this run had put in place.
        const std::string other = gFaults.plantPath + ".other";
        testsupport::WriteBytes(other, {'o', 't', 'h', 'e', 'r'});
        ::rename(other.c_str(), gFaults.plantPath.c_str());
        return Failed();
    }
    if (gRenames == gFaults.failingRename) {
        return Failed();
    }
    if (gFaults.renameWithoutNoReplace && (flags & RENAME_NOREPLACE) != 0) {
        errno = EINVAL;  // what the kernel says where the file system lacks the flag
        return -1;
    }
    return ::renameat2(fromFolder, from, toFolder, to, flags);
}

constexpr io::FileSystemCalls kFaultyCalls{FakeFsync, FakeFdatasync, FakeClose, FakeRenameat2};

}  // namespace

// The table returned is the same each time, so a later call replaces the faults for earlier
// holders too.
const io::FileSystemCalls& FaultyCalls(const Faults& faults) {
    gFaults = faults;
    gFsyncs = 0;
    gRenames = 0;
    return kFaultyCalls;
}

}  // namespace clitest
