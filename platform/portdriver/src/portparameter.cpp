/*
 * Turns the text of a port's name into the variant that selects and configures a backend.
 * ParsePortName splits the text at its first colon and hands the remainder to the parser for that
 * kind; ParsePortParameter supplies the default name for an absent value. Nothing is opened or
 * looked up here, so a name that parses may still fail at the open. Refusals go through Refuse,
 * and parameter is assigned only once the whole name has passed, so a caller's old value survives
 * a failure.
 */
#include "portparameter.h"

#include <cerrno>
#include <charconv>
#include <string_view>

#include "portforms.h"

namespace portdriver {
namespace {

// where names the value and whence it came, such as DRAVLET_PORT="parport0".
bool Refuse(std::string_view where, std::string_view reason, Failure& failure) {
    failure.error = EINVAL;
    failure.message =
        std::string(where) + ": " + std::string(reason) + "; accepted forms: " + PortFormsText();
    return false;
}

// Parses all of text as an unsigned number in the given base; false for anything else.
template <typename Number>
bool ParseNumber(std::string_view text, int base, Number& number) {
    if (text.empty()) {
        return false;
    }
    // For an unsigned number from_chars takes no sign, blank or 0x prefix, and it reports overflow
    // as an error. The comparison of stop with the end refuses leftovers: "12x" stops at the x and
    // fails.
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    return error == std::errc() && stop == text.data() + text.size();
}

bool ParseIo(std::string_view where, std::string_view address, PortParameter& parameter,
             Failure& failure) {
    uint32_t base = 0;
    const bool hex =
        address.size() > 2 && address[0] == '0' && (address[1] == 'x' || address[1] == 'X');
    if (!hex || !ParseNumber(address.substr(2), 16, base)) {
        return Refuse(where, "io: needs a hexadecimal base address such as io:0x378", failure);
    }
    // The highest base is 0xFFFF - 2 = 0xFFFD, whose control register lies at 0xFFFF. The test has
    // to come before the cast to 16 bits, which would turn 0x10000 into 0.
    if (base > 0xFFFF - (kRegisterCount - 1)) {
        return Refuse(where, "io: the base address must leave its three registers within 0xffff",
                      failure);
    }
    parameter = IoParameter{static_cast<uint16_t>(base)};
    return true;
}

bool ParseSim(std::string_view where, std::string_view rest, PortParameter& parameter,
              Failure& failure) {
    SimParameter sim;
    size_t comma = rest.find(',');
    sim.directory = std::string(rest.substr(0, comma));
    if (sim.directory.empty()) {
        return Refuse(where, "sim: needs a directory", failure);
    }
    constexpr std::string_view kBusy = "busy=";
    constexpr std::string_view kDeadAfter = "dead-after=";
    // For "/tmp/c,dead,busy=3" the directory is "/tmp/c" and each turn cuts off one option, until
    // find returns npos at the last. A directory therefore cannot hold a comma, a trailing comma
    // yields an empty option that is refused as unknown, and a repeated busy= or dead-after= keeps
    // its last value.
    while (comma != std::string_view::npos) {
        rest.remove_prefix(comma + 1);
        comma = rest.find(',');
        const std::string_view option = rest.substr(0, comma);
        if (option == "requests") {
            sim.recordRequests = true;
        } else if (option == "dead") {
            sim.dead = true;
        } else if (option.starts_with(kBusy)) {
            if (!ParseNumber(option.substr(kBusy.size()), 10, sim.busyReadings)) {
                return Refuse(where, "sim: busy=K needs a decimal number of readings", failure);
            }
        } else if (option.starts_with(kDeadAfter)) {
            uint64_t bytes = 0;
            if (!ParseNumber(option.substr(kDeadAfter.size()), 10, bytes)) {
                return Refuse(where, "sim: dead-after=N needs a decimal number of bytes", failure);
            }
            sim.deadAfterBytes = bytes;
        } else {
            return Refuse(where, "sim: unknown option \"" + std::string(option) + "\"", failure);
        }
    }
    parameter = std::move(sim);
    return true;
}

}  // namespace

bool ParsePortName(std::string_view name, std::string_view where, PortParameter& parameter,
                   Failure& failure) {
    // Only the first colon separates, so a path after ppdev: or sim: may hold colons of its own.
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        return Refuse(where, "not a port", failure);
    }
    const std::string_view kind = name.substr(0, colon);
    const std::string_view rest = name.substr(colon + 1);
    if (kind == "ppdev") {
        if (rest.empty()) {
            return Refuse(where, "ppdev: needs a device path", failure);
        }
        parameter = PpdevParameter{std::string(rest)};
        return true;
    }
    if (kind == "io") {
        return ParseIo(where, rest, parameter, failure);
    }
    if (kind == "sim") {
        return ParseSim(where, rest, parameter, failure);
    }
    return Refuse(where, "not a port", failure);
}

bool ParsePortParameter(const char* value, PortParameter& parameter, Failure& failure) {
    if (value == nullptr || *value == '\0') {
        return ParsePortName(kDefaultPort, kDefaultPort, parameter, failure);
    }
    return ParsePortName(value, VariableOrigin(value), parameter, failure);
}

std::string NameOrigin(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

std::string OptionOrigin(std::string_view name) {
    return kPortOption + (" " + NameOrigin(name));
}

std::string VariableOrigin(std::string_view value) {
    return kPortVariable + ("=" + NameOrigin(value));
}

}  // namespace portdriver
