// Writes the package's README.Debian to standard output: what a user does once so that Dravlet
// reaches the parallel port, in the very words dravlet-cli says when a device refuses them.
#include <portforms.h>

#include <iostream>
#include <string>

int main() {
    std::string lp = portdriver::kJoinGroupLpAdvice;
    lp.front() = 'T';
    std::cout
        << "Dravlet for Debian: reaching the parallel port\n"
           "==============================================\n\n"
           "Dravlet drives a Super Wild Card copier through the kernel's ppdev driver, on\n"
           "/dev/parport0 (or /dev/parport1 and on, for a port on a PCIe card). Once, as a\n"
           "user:\n\n"
           " 1. Load ppdev. The package ships /usr/lib/modules-load.d/dravlet.conf, which loads\n"
           "    it at every boot; to load it now: sudo modprobe ppdev\n\n"
           " 2. Join the group lp, which owns /dev/parport*:\n\n"
           "        sudo usermod -aG lp $USER\n\n"
           " 3. Log out and in again: a new group counts from the next login on.\n\n"
        << lp
        << ".\n\n"
           "dravlet-cli ports lists the system's ports and says, for each, what is still\n"
           "missing; dravlet-cli ports --use PORT chooses the port for the window and\n"
           "dravlet-cli alike; --port PORT, on dravlet and on dravlet-cli's copier commands,\n"
           "chooses one for one run.\n";
    std::cout.flush();
    return std::cout ? 0 : 1;
}
