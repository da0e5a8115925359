// dravlet-cli: the program's actions without a window, for scripts and batch work.
#include <csignal>
#include <cstdio>

#include "checkedstdout.h"
#include "commands.h"

int main(int argc, char** argv) {
    // A reader that went away is a failed write, told at the end, not a death mid-frame.
    std::signal(SIGPIPE, SIG_IGN);
    CheckedStdout output;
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
        "Exit status: 0 done; 1 an image could not be opened; 2 usage; 3 the port device could "
        "not be opened; 4 the copier never became ready; 5 a part file was refused or missing; 7 "
        "the port's close failed (the copier's record may be lost); 8 a write to standard output "
        "failed; 128+N interrupted by signal N.");

    int status = kExitDone;
    AddInfoCommand(app, status);
    AddCopierCommands(app, status);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return output.Finish(app.exit(help));
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "dravlet-cli: %s (try dravlet-cli --help)\n", error.what());
        return kExitUsage;
    }
    return output.Finish(status);
}
