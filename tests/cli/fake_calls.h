// System calls that fail, or that let another program act, when a test says so: what a full disk,
// a failing device, another run of the tool or a signal would do at that very moment.
#pragma once

#include <string>

#include "filesystemcalls.h"

namespace clitest {

// Calls are counted from 1 in each process; 0 leaves that call as the system makes it.
struct Faults {
    int failingFsync = 0;        // this fsync fails with EIO
    int plantingFsync = 0;       // this fsync first writes "other" at plantPath
    std::string plantPath = {};  // as another run that puts its file there
    int signalInFsync = 0;       // the first fsync raises this signal
    int signallingFsync = 0;     // or this one, when set
    std::string fsyncLog = {};   // where each fsync appends one byte, for the parent to count
    int failingRename = 0;       // this rename fails with EIO
    int replacingRename = 0;     // this rename fails with EIO, once "other" replaced plantPath
    bool renameWithoutNoReplace = false;  // as a file system that has no RENAME_NOREPLACE
    bool failingFdatasync = false;        // every fdatasync fails with EIO
    bool failingCloseOfFiles = false;     // a close of any descriptor but 0, 1 and 2 fails with EIO
    bool failingCloseOfStdout = false;
};

// The calls that do what faults says, from now on in this process (and a child it forks).
const io::FileSystemCalls& FaultyCalls(const Faults& faults);

}  // namespace clitest
