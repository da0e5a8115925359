// What the window program's command line asks for: the window, with the files to show in it, or
// only its help or version.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    enum Request { kOpenWindow, kHelp, kVersion, kUsageError };

    Request request = kOpenWindow;
    std::vector<std::string> files;  // in the order given
    std::string port;                // --port PORT; empty: not given
    std::string unknownOption;       // for kUsageError
    std::string usageError;          // for kUsageError when the option is known but its value not
};

// Reads the program's arguments (argv[0] is its name). "--" ends the options: what follows it is
// a file, whatever its name. --port PORT (or --port=PORT) names the copier's port for this run,
// checked as dravlet-cli checks it.
CommandLine ReadCommandLine(int argc, const char* const* argv);

// For every request but kOpenWindow: prints what it asks for (help and version on standard output,
// a usage error on standard error) and returns the exit status.
int AnswerWithoutWindow(const CommandLine& line);
