// The one parameter that chooses the backend: a port's name (DRAVLET_PORT, the port setting or
// the default) read into the backend and its options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "port.h"
#include "portsetting.h"

namespace portdriver {

constexpr const char* kPortVariable = "DRAVLET_PORT";
constexpr const char* kPortOption = "--port";

struct PpdevParameter {
    std::string path;
    bool operator==(const PpdevParameter&) const = default;
};

struct IoParameter {
    uint16_t base = 0;  // the three registers base .. base + 2 lie within the 16-bit I/O space
    bool operator==(const IoParameter&) const = default;
};

struct SimParameter {
    std::string directory;
    bool recordRequests = false;
    uint32_t busyReadings = 0;  // status readings that show "not ready" after open and each strobe
    bool dead = false;          // never ready, whatever busyReadings says
    // Ready as usual for this many latched bytes, then never again: a copier that stops
    // answering in the middle of a transfer. Unset: it keeps answering.
    std::optional<uint64_t> deadAfterBytes;
    bool operator==(const SimParameter&) const = default;
};

using PortParameter = std::variant<PpdevParameter, IoParameter, SimParameter>;

// Reads a port's name in one of the forms of portforms.h. Returns false, with failure holding
// EINVAL and a message that begins with where (the name and whence it came) and lists the accepted
// forms, for a name it does not understand.
bool ParsePortName(std::string_view name, std::string_view where, PortParameter& parameter,
                   Failure& failure);

// Reads a value of DRAVLET_PORT; nullptr or an empty text is the default port.
bool ParsePortParameter(const char* value, PortParameter& parameter, Failure& failure);

// How a message names a value of DRAVLET_PORT: DRAVLET_PORT="value"; and a name given on its own
// (dravlet-cli ports --check PORT, --use PORT): "name".
std::string VariableOrigin(std::string_view value);
std::string NameOrigin(std::string_view name);
// --port "name".
std::string OptionOrigin(std::string_view name);

// The port in use (portsetting.h), read into its backend's parameter. False with failure filled
// in, and choice saying whence the name came, when it names no port or the setting is unreadable.
bool ChoosePortParameter(PortChoice& choice, PortParameter& parameter, Failure& failure);

}  // namespace portdriver
