// The names of a port, as DRAVLET_PORT, the port setting and dravlet-cli ports --use take them.
// They are written once here: the parser's refusals, dravlet-cli's help and its ports listing all
// show this list.
#pragma once

#include <optional>
#include <string>

namespace portdriver {

// The port the copier actions use when neither DRAVLET_PORT nor the port setting names one.
constexpr const char* kDefaultPort = "ppdev:/dev/parport0";

// What a user does once so that ppdev's devices open for them: said wherever a device refuses
// this user (the open's failure, dravlet-cli ports, the package's README.Debian).
constexpr const char* kJoinGroupLpAdvice =
    "the user must be in group lp (sudo usermod -aG lp $USER, then log in again)";

struct PortForm {
    const char* form;     // the syntax, such as "io:0xADDR"
    const char* meaning;  // what it reaches, with an example
};

inline constexpr PortForm kPortForms[] = {
    {"ppdev:PATH", "Linux ppdev on the device PATH, such as ppdev:/dev/parport1"},
    {"io:0xADDR",
     "x86 port I/O at base ADDR, such as io:0x378: a base the system lists for a parallel port; "
     "needs root or CAP_SYS_RAWIO"},
    {"sim:DIR[,requests][,busy=K][,dead][,dead-after=N]",
     "a simulated copier that records what it receives in the directory DIR"},
};

// The forms in one line: "ppdev:PATH (Linux ppdev on ...), io:0xADDR (...), sim:... (...)".
std::string PortFormsText();

// A port's name as a user may give it: a device path alone (/dev/parport1) stands for ppdev: on
// it; any other name is returned as it is.
std::string CompletePortName(const std::string& name);

// Whether name is a port's name in one of the forms; reason says why not, with the forms.
bool IsPortName(const std::string& name, std::string& reason);

// What a port's name reaches, to tell which of the system's ports it is: the ppdev device, or the
// base of port I/O; neither for a simulated copier or a name that names no port.
struct PortTarget {
    std::string ppdevDevice;
    std::optional<unsigned> ioBase;
};
PortTarget TargetOf(const std::string& name);

// Whether the port named could be opened, as far as an open would check it before it writes to
// the port: the simulated copier's folder exists and takes files, the I/O base is one an open
// takes, the ppdev device exists, is one and this user may open it. False with reason.
bool CheckPortOpens(const std::string& name, std::string& reason);

// The name of the port on a ppdev device: "ppdev:/dev/parport1".
std::string PpdevPortName(const std::string& device);

}  // namespace portdriver
