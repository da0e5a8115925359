#include "dravletcli.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include <portforms.h>

#include "commands.h"
#include "helpformat.h"
#include "helptext.h"
#include "standardoutput.h"
#include "terminaltext.h"

namespace {

// The first argument that names no option, if the command line has one: where a subcommand stands.
const char* FirstWord(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') {
            return argv[i];
        }
    }
    return nullptr;
}

constexpr const char* kArchives =
    "Wherever an image is taken, it may be a member of a .zip, .7z or .gz archive, named "
    "ARCHIVE:MEMBER; an archive alone stands for its images (info takes them all; transfer, swc, "
    "strip and join its one image, or the first part file of one image split over its members).";

constexpr const char* kDescription =
    "Dravlet without a window: identify Super NES cartridge images and drive a Super Wild Card "
    "copier on the parallel port.";

}  // namespace

std::span<const Subcommand* const> Subcommands() {
    static const Subcommand* const kSubcommands[] = {
        &kInfoSubcommand,  &kTransferSubcommand, &kUnlockSubcommand, &kRunCartSubcommand,
        &kSwcSubcommand,   &kStripSubcommand,    &kJoinSubcommand,   &kPortsSubcommand,
        &kPatchSubcommand, &kFixSubcommand,      &kDiffSubcommand,   &kCheckSubcommand,
        &kRenameSubcommand};
    return kSubcommands;
}

const Subcommand* FindSubcommand(const char* word) {
    for (const Subcommand* command : Subcommands()) {
        if (word != nullptr && std::strcmp(command->name, word) == 0) {
            return command;
        }
    }
    return nullptr;
}

namespace {

// A word where a subcommand belongs that is none of them: said so, with the ones there are.
bool IsUnknownCommand(const char* word) {
    if (word == nullptr || FindSubcommand(word) != nullptr) {
        return false;
    }
    std::string names;
    for (const Subcommand* command : Subcommands()) {
        names += (names.empty() ? "" : ", ") + std::string(command->name);
    }
    io::WriteStderr("dravlet-cli: unknown command '" + std::string(word) + "'\nCommands: " + names +
                    " (try dravlet-cli --help)\n");
    return true;
}

}  // namespace

void DescribeCommandLine(CLI::App& app, Run& run, const Subcommand* only) {
    app.name("dravlet-cli");
    app.description(kDescription);
    app.require_subcommand(1, 1);
    // Set before the subcommands are added: each takes its parent's.
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_help_flag("-h,--help", "display this help and exit");
    app.set_version_flag("--version", "dravlet-cli " DRAVLET_VERSION,
                         "output version information and exit");
    // Made only when the help is shown: the forms of a port's name are written in the port driver.
    app.footer([] { return PortChoiceText() + "\n" + ExitStatusText() + "\n" + kArchives; });
    // A run that names its subcommand gets that one alone, options and all: making the options
    // of all of them at every start is a large share of a short run, such as a script's info on
    // a few files. Without one (help, version, a mistake, the manual page) all are there.
    for (const Subcommand* command : Subcommands()) {
        if (only == nullptr || command == only) {
            CLI::App& added = *app.add_subcommand(command->name, command->description);
            command->addOptions(added, run);
            // Made only when the help is shown, as most runs never show it.
            added.footer([command] { return SubcommandFooter(*command); });
        }
    }
}

std::string PortChoiceText() {
    return std::string(
               "The copier commands use the port that --port names; without it, the one "
               "DRAVLET_PORT names; without that, the one chosen with dravlet-cli ports --use "
               "PORT (kept in the user's configuration folder, dravlet/port), which saves only "
               "a port that would open (--force saves it all the same); else ") +
           portdriver::kDefaultPort + ". A port is named as " + portdriver::PortFormsText() +
           "; a device path alone (/dev/parport1) stands for ppdev: on it.";
}

int RunDravletCli(int argc, char** argv) {
    // A reader that went away, or a file grown to the size limit of the process (ulimit -f), is a
    // failed write, told as any other, not a death mid-frame with temporary files left behind.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    StandardOutput output;
    CLI::App app;
    Run run{output};
    DescribeCommandLine(app, run, FindSubcommand(FirstWord(argc, argv)));

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& helpOrVersion) {
        std::ostringstream text;
        const int status = app.exit(helpOrVersion, text);
        output.Write(WrapHelp(text.str(), HelpWidth()));
        return output.Finish(status);
    } catch (const CLI::ParseError& error) {
        if (IsUnknownCommand(FirstWord(argc, argv))) {
            return kExitUsage;
        }
        for (const CLI::App* command : app.get_subcommands()) {
            if (const std::string usage = MissingArgumentText(*command); !usage.empty()) {
                io::WriteStderr(usage);
                return kExitUsage;
            }
        }
        io::WriteStderr("dravlet-cli: " + std::string(error.what()) +
                        " (try dravlet-cli --help)\n");
        return kExitUsage;
    }
    return output.Finish(run.status);
}
