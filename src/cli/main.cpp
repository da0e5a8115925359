// dravlet-cli: the program's actions without a window, for scripts and batch work.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include <portforms.h>

#include "commands.h"
#include "helptext.h"
#include "standardoutput.h"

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

const Subcommand* const kSubcommands[] = {
    &kInfoSubcommand, &kTransferSubcommand, &kUnlockSubcommand, &kRunCartSubcommand,
    &kSwcSubcommand,  &kStripSubcommand,    &kJoinSubcommand,   &kPortsSubcommand};

// The subcommand the word names, or nullptr.
const Subcommand* FindSubcommand(const char* word) {
    for (const Subcommand* command : kSubcommands) {
        if (word != nullptr && std::strcmp(command->name, word) == 0) {
            return command;
        }
    }
    return nullptr;
}

// A word where a subcommand belongs that is none of them: said so, with the ones there are.
bool IsUnknownCommand(const char* word) {
    if (word == nullptr || FindSubcommand(word) != nullptr) {
        return false;
    }
    std::string names;
    for (const Subcommand* command : kSubcommands) {
        names += (names.empty() ? "" : ", ") + std::string(command->name);
    }
    std::fprintf(stderr,
                 "dravlet-cli: unknown command '%s'\nCommands: %s (try dravlet-cli --help)\n", word,
                 names.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that went away is a failed write, told at the end, not a death mid-frame.
    std::signal(SIGPIPE, SIG_IGN);
    StandardOutput output;
    CLI::App app{
        "Dravlet without a window: identify Super NES cartridge images and drive a Super Wild "
        "Card copier on the parallel port.",
        "dravlet-cli"};
    app.require_subcommand(1, 1);
    app.set_version_flag("--version", "dravlet-cli " DRAVLET_VERSION);
    // Made only when the help is shown: the forms of a port's name are written in the port driver.
    app.footer([] {
        return std::string(
                   "The copier commands use the port that DRAVLET_PORT names; without it, the one "
                   "chosen with dravlet-cli ports --use PORT (kept in the user's configuration "
                   "folder, dravlet/port); else ") +
               portdriver::kDefaultPort + ". A port is named as " + portdriver::PortFormsText() +
               ".\n"
               "Exit status: 0 done; 1 an image could not be opened or read; 2 usage; 3 the port "
               "device could not be opened; 4 the copier never became ready (or did not answer "
               "ports --check); 5 an image or a part file was refused, missing or cut short while "
               "it was sent (or an archive given to transfer holds several images); 6 info "
               "--verify found a bad checksum; 7 the port's close failed (the copier's record may "
               "be lost); 8 a write to standard output failed; 9 the input of swc, strip or join "
               "is not of the kind the tool takes; 10 the output of swc, strip or join, or the "
               "port setting of ports --use, could not be written; 11 info --dat found an image "
               "in none of the DATs; 128+N interrupted by signal N. Of info's, 1 goes before 6 and "
               "6 before 11: what could not be read weighs most, and a script that asks for "
               "--verify keeps its 6 when it adds --dat.\n"
               "Wherever an image is taken, it may be a member of a .zip, .7z or .gz archive, "
               "named ARCHIVE:MEMBER; an archive alone stands for its images (info takes them "
               "all; transfer, swc, strip and join its one image, or the first part file of one "
               "image split over its members).";
    });

    // A run that names its subcommand gets that one alone, options and all: making the options
    // of all eight at every start is a large share of a short run, such as a script's info on
    // a few files. Without one (help, version, a mistake) all are there, for the help and the
    // parser's messages.
    Run run{output};
    const Subcommand* named = FindSubcommand(FirstWord(argc, argv));
    for (const Subcommand* command : kSubcommands) {
        if (named == nullptr || command == named) {
            command->addOptions(*app.add_subcommand(command->name, command->description), run);
        }
    }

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
        std::fprintf(stderr, "dravlet-cli: %s (try dravlet-cli --help)\n", error.what());
        return kExitUsage;
    }
    return output.Finish(run.status);
}
