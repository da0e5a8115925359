// The one parameter that chooses the backend: the environment variable DRAVLET_PORT.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "port.h"

namespace portdriver {

constexpr const char* kPortVariable = "DRAVLET_PORT";
constexpr const char* kDefaultPpdevPath = "/dev/parport0";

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

// Reads a value of DRAVLET_PORT; nullptr or an empty text means unset (ppdev on its default
// port). Returns false, with failure holding EINVAL and a message that lists the accepted forms,
// for a value it does not understand.
bool ParsePortParameter(const char* value, PortParameter& parameter, Failure& failure);

}  // namespace portdriver
