// The subcommands of dravlet-cli. Each adds its options to its place on the command line and,
// when chosen, runs, printing through the run's standard output, and stores the process's exit
// status in the run.
#pragma once

#include <span>
#include <string>

#include "exitstatus.h"
#include "madeheader.h"

// CLI11's classes by name only: its header is large, and only the files that add options need it.
namespace CLI {
class App;
class Option;
}  // namespace CLI

class StandardOutput;

// What a subcommand runs with: where it prints, and where it leaves the exit status.
struct Run {
    StandardOutput& out;
    int status = kExitDone;
};

// A command line that shows a subcommand at work, and what it does.
struct Example {
    const char* line;
    const char* does;
};

// A subcommand's name and one-line description, for the help and the parser, and what adds its
// options and the callback that runs it. Its help shows the two examples (helpformat.h); the
// manual page shows them too, with what each does, the details (paragraphs, one a line: what the
// help leaves to the page) and what each of the exit statuses it can end with means.
struct Subcommand {
    const char* name;
    const char* description;
    void (*addOptions)(CLI::App& command, Run& run);
    Example examples[2];
    const char* details = "";
    std::span<const ExitStatus> statuses = {};
};

extern const Subcommand kInfoSubcommand;
extern const Subcommand kTransferSubcommand;
extern const Subcommand kUnlockSubcommand;
extern const Subcommand kRunCartSubcommand;
extern const Subcommand kSwcSubcommand;
extern const Subcommand kStripSubcommand;
extern const Subcommand kJoinSubcommand;
extern const Subcommand kPortsSubcommand;
extern const Subcommand kPatchSubcommand;
extern const Subcommand kFixSubcommand;
extern const Subcommand kDiffSubcommand;
extern const Subcommand kCheckSubcommand;
extern const Subcommand kRenameSubcommand;

// --map lorom|hirom: the map of the copier header made for an image without one, in place of the
// one its data shows; MapOption reads the option's value ("" when it was not given).
CLI::Option* AddMapOption(CLI::App& command, std::string& map);
HeaderMap MapOption(const std::string& map);
