// dravlet-cli: the program's actions without a window, for scripts and batch work.
#include "dravletcli.h"
#include "lastresort.h"

int main(int argc, char** argv) {
    return io::RunToTheEnd("dravlet-cli", [argc, argv] { return RunDravletCli(argc, argv); });
}
