// dravlet-cli: the program's actions without a window, for scripts and batch work.
#include <cstdio>

#include "commands.h"

int main(int argc, char** argv) {
    CLI::App app{
        "Dravlet without a window: identify Super NES cartridge images and drive a Super Wild "
        "Card copier on the parallel port.",
        "dravlet-cli"};
    app.require_subcommand(1, 1);
    app.footer(
        "The copier commands use the port named by DRAVLET_PORT: unset or ppdev:PATH "
        "(Linux ppdev, default /dev/parport0), io:0xADDR (x86 port I/O), or "
        "sim:DIR[,requests][,busy=K][,dead][,dead-after=N] (a simulated copier that records into "
        "DIR).\n"
        "Exit status: 0 done; 1 an image could not be opened or read; 2 usage; 3 the port device "
        "could not be opened; 4 the copier never became ready; 5 an image or a part file was "
        "refused or missing; 6 info --verify found a bad checksum; 9 the input of swc, strip or "
        "join is not of the kind the tool takes; 10 the output of swc, strip or join could not be "
        "written.");

    int status = kExitDone;
    AddInfoCommand(app, status);
    AddCopierCommands(app, status);
    AddCopierFileCommands(app, status);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "dravlet-cli: %s (try dravlet-cli --help)\n", error.what());
        return kExitUsage;
    }
    return status;
}
