#include "commandline.h"

#include <cstdio>
#include <string_view>

#include "terminaltext.h"

namespace {

// A usage error ends with the same status as dravlet-cli's.
constexpr int kExitUsage = 2;

constexpr const char* kHelp =
    "Usage: dravlet [FILE]...\n"
    "The Dravlet window: identify Super NES cartridge images and upload them to a Super Wild "
    "Card\n"
    "copier on the parallel port.\n"
    "\n"
    "Each FILE is identified as if it had been chosen after the Information button; the window\n"
    "shows the last one. Files dropped on the window are identified the same way. An image\n"
    "named with its IPS, BPS or UPS patches (dravlet GAME.SFC FIX.BPS) is shown patched, in\n"
    "memory.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "The copier's port is named by DRAVLET_PORT (see dravlet-cli --help). Without a display, "
    "use\n"
    "dravlet-cli.\n";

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
        } else if (options && argument.size() > 1 && argument.front() == '-') {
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
            io::WriteStderr("dravlet: unknown option '" + line.unknownOption +
                            "' (try dravlet --help)\n");
            return kExitUsage;
        case CommandLine::kOpenWindow:
            break;
    }
    return 0;
}
