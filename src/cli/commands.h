// The subcommands of dravlet-cli. Each adds its options to its place on the command line and,
// when chosen, runs, printing through the run's standard output, and stores the process's exit
// status in the run.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "madeheader.h"

class StandardOutput;

// Exit statuses shared by the subcommands.
enum ExitStatus : int {
    kExitDone = 0,
    kExitImageNotOpened = 1,
    kExitUsage = 2,
    kExitPortNotOpened = 3,
    kExitCopierNotReady = 4,
    kExitPartFileFailed = 5,
    kExitBadChecksum = 6,
    kExitPortNotClosed = 7,  // the port's close failed: the copier's record may be lost
    kExitWriteError = 8,     // a write to standard output failed
    kExitWrongKind = 9,      // swc, strip, join: the input is not a file the tool takes
    kExitOutputFailed = 10,  // swc, strip, join: the output could not be made; ports --use: the
                             // port setting could not be written
    kExitNotInDat = 11,      // info --dat: an image's data is in none of the DATs
    kExitSignalBase = 128,   // + N: the transfer was interrupted by signal N
};

// What a subcommand runs with: where it prints, and where it leaves the exit status.
struct Run {
    StandardOutput& out;
    int status = kExitDone;
};

// A subcommand's name and one-line description, for the help and the parser, and what adds its
// options and the callback that runs it.
struct Subcommand {
    const char* name;
    const char* description;
    void (*addOptions)(CLI::App& command, Run& run);
};

extern const Subcommand kInfoSubcommand;
extern const Subcommand kTransferSubcommand;
extern const Subcommand kUnlockSubcommand;
extern const Subcommand kRunCartSubcommand;
extern const Subcommand kSwcSubcommand;
extern const Subcommand kStripSubcommand;
extern const Subcommand kJoinSubcommand;
extern const Subcommand kPortsSubcommand;

// --map lorom|hirom: the map of the copier header made for an image without one, in place of the
// one its data shows; MapOption reads the option's value ("" when it was not given).
CLI::Option* AddMapOption(CLI::App& command, std::string& map);
HeaderMap MapOption(const std::string& map);
