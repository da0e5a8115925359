// dravlet-cli's whole command line, run in the calling process: what the program's main does, and
// what a test calls to run a command with a system call of its own choosing in place
// (filesystemcalls.h).
#pragma once

#include <span>
#include <string>

namespace CLI {
class App;
}  // namespace CLI

struct Run;
struct Subcommand;

// Gives app dravlet-cli's name, description, help footer and subcommands with their options,
// which run with run; only that subcommand where one is given (a run that names its command).
// The help and the manual page are both made from this.
void DescribeCommandLine(CLI::App& app, Run& run, const Subcommand* only = nullptr);

// dravlet-cli's subcommands, in the order the help lists them.
std::span<const Subcommand* const> Subcommands();
// The subcommand the word names, or nullptr.
const Subcommand* FindSubcommand(const char* word);

// Which port the copier commands use, and the forms of a port's name.
std::string PortChoiceText();

// Parses the arguments (argv[0] the program's name), runs the subcommand they name and returns
// the process's exit status. Standard output is closed at the end, as its close may be the first
// to tell that a write failed.
int RunDravletCli(int argc, char** argv);
