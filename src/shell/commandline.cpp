/*
 * Turns the program's arguments into a CommandLine and answers the requests that need no window.
 * ReadCommandLine goes through the arguments from left to right, and the first one that asks for
 * help or the version, or is in error, ends the reading, so nothing after it is looked at. Both
 * spellings of the port option go through TakePort, which records its own usage error.
 * AnswerWithoutWindow then prints from the finished CommandLine.
 */
#include "commandline.h"

#include <portforms.h>

#include <cstdio>
#include <string_view>

#include "terminaltext.h"

namespace {

// A usage error ends with the same status as dravlet-cli's.
constexpr int kExitUsage = 2;

constexpr const char* kHelp =
    "Usage: dravlet [--port PORT] [FILE]...\n"
    "The Dravlet window: identify Super NES cartridge images and upload them to a Super Wild "
    "Card\n"
    "copier on the parallel port.\n"
    "\n"
    "Each FILE is identified as if it had been chosen after the Information button; the window\n"
    "shows the last one. Files dropped on the window are identified the same way. An image\n"
    "named with its IPS, BPS or UPS patches (dravlet GAME.SFC FIX.BPS) is shown patched, in\n"
    "memory.\n"
    "\n"
    "  --port PORT  use PORT for the copier in this run, over DRAVLET_PORT and the port\n"
    "               setting (dravlet-cli ports --use PORT)\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Without --port, the copier's port is named by DRAVLET_PORT or the port setting (see\n"
    "dravlet-cli --help). Without a display, use dravlet-cli.\n";

constexpr std::string_view kPortOption = "--port";

// The value of --port, checked as a port's name; false with line's usage error set.
bool TakePort(std::string_view value, CommandLine& line) {
    // Stored before the check, so after a false return line.port still holds the refused name and
    // only request tells of the error.
    line.port = portdriver::CompletePortName(std::string(value));
    std::string reason;
    if (!portdriver::IsPortName(line.port, reason)) {
        line.request = CommandLine::kUsageError;
        line.usageError = "--port: " + reason;
        return false;
    }
    return true;
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (options && argument == "--") {
            options = false;
        } else if (options && argument == "--help") {
            line.request = CommandLine::kHelp;
            return line;
        } else if (options && argument == "--version") {
            line.request = CommandLine::kVersion;
            return line;
        } else if (options && argument == kPortOption) {
            if (i + 1 >= argc) {
                line.request = CommandLine::kUsageError;
                line.usageError = "--port needs a port's name";
                return line;
            }
            // The next argument is the value whatever it looks like: "--port --help" takes
            // "--help" as the name. The increment keeps the loop from reading it again. A later
            // --port replaces an earlier one.
            if (!TakePort(argv[++i], line)) {
                return line;
            }
        } else if (options && argument.starts_with("--port=")) {
            // Skips the 6 characters of the option and the equals sign; "--port=" gives an empty
            // value, which is checked like the others.
            if (!TakePort(argument.substr(kPortOption.size() + 1), line)) {
                return line;
            }
        } else if (options && argument.size() > 1 && argument.front() == '-') {
            // A lone "-" or an empty argument is too short for an option and becomes a file; the
            // size test also keeps front() off an empty view.
            line.request = CommandLine::kUsageError;
            line.unknownOption = argument;
            return line;
        } else {
            line.files.emplace_back(argument);
        }
    }
    return line;
}

int AnswerWithoutWindow(const CommandLine& line) {
    switch (line.request) {
        case CommandLine::kHelp:
            std::fputs(kHelp, stdout);
            return 0;
        case CommandLine::kVersion:
            std::puts("dravlet " DRAVLET_VERSION);
            return 0;
        case CommandLine::kUsageError:
            // An empty usageError means the option itself was unknown.
            io::WriteStderr("dravlet: " +
                            (line.usageError.empty() ? "unknown option '" + line.unknownOption + "'"
                                                     : line.usageError) +
                            " (try dravlet --help)\n");
            return kExitUsage;
        case CommandLine::kOpenWindow:
            break;
    }
    return 0;
}
