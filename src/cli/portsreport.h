// What dravlet-cli ports prints: the system's parallel ports and USB printer cables with what each
// needs, the forms of a port's name and the port Dravlet uses, as text or as JSON Lines.
#pragma once

#include <portinventory.h>
#include <portsetting.h>

#include <string>
#include <vector>

struct PortsReport {
    portdriver::PortInventory inventory;
    portdriver::PortChoice choice;
    bool chosen = false;  // false: choiceError says why no port can be chosen
    std::string choiceError;
};

// The system as it stands, for this user.
PortsReport ReadPortsReport();

// What a port needs before Dravlet can use it, or what stands in its way, a sentence a line; empty
// when nothing does.
std::vector<std::string> PortAdvice(const portdriver::ParallelPort& port,
                                    const portdriver::PortInventory& inventory);

// One block per port and cable (or what to check when there is none), the forms of a port's name,
// and a last line that names the port Dravlet uses and whence that choice came.
std::string PortsText(const PortsReport& report);

// The same, one JSON object a line: one per port and cable, kind "parallel-port" or
// "usb-printer" (or one of kind "no-port"), then one of kind "choice".
std::string PortsJsonLines(const PortsReport& report);
