// The subcommands of dravlet-cli. Each registers itself on the command line and, when chosen,
// runs and stores the process's exit status in status.
#pragma once

#include <CLI/CLI.hpp>

// Exit statuses shared by the subcommands.
enum ExitStatus : int {
    kExitDone = 0,
    kExitImageNotOpened = 1,
    kExitUsage = 2,
    kExitPortNotOpened = 3,
    kExitCopierNotReady = 4,
    kExitPartFileFailed = 5,
    kExitPortNotClosed = 7,  // the port's close failed: the copier's record may be lost
    kExitWriteError = 8,     // a write to standard output failed
    kExitSignalBase = 128,   // + N: the transfer was interrupted by signal N
};

void AddInfoCommand(CLI::App& app, int& status);
void AddCopierCommands(CLI::App& app, int& status);
