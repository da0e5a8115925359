// dravlet-cli's whole command line, run in the calling process: what the program's main does, and
// what a test calls to run a command with a system call of its own choosing in place
// (filesystemcalls.h).
#pragma once

// Parses the arguments (argv[0] the program's name), runs the subcommand they name and returns
// the process's exit status. Standard output is closed at the end, as its close may be the first
// to tell that a write failed.
int RunDravletCli(int argc, char** argv);
