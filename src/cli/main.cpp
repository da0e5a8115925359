// dravlet-cli: the program's actions without a window, for scripts and batch work.
#include "dravletcli.h"

int main(int argc, char** argv) {
    return RunDravletCli(argc, argv);
}
