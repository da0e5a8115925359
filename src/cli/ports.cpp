// dravlet-cli ports: the system's parallel ports with what each needs (--json for JSON Lines);
// --check [PORT] asks the copier whether it is ready, sending it nothing; --use PORT chooses the
// port for the window program and dravlet-cli alike (--use default goes back to the default),
// once it has passed what an open of it checks (--force saves it all the same); --port PORT
// stands for the port in use in the listing and --check.
#include <CLI/CLI.hpp>

#include <portdriver.h>
#include <portforms.h>
#include <portsetting.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "commands.h"
#include "portoption.h"
#include "portsreport.h"
#include "standardoutput.h"
#include "terminaltext.h"

namespace {

// A copier that is on and showing its menu answers ready at once; the readings are spread a little
// so that one busy moment of the copier does not count as no answer.
constexpr int kCheckReadings = 10;
constexpr std::chrono::milliseconds kCheckPause{20};
constexpr uint8_t kReadyBit = 0x80;

constexpr const char* kUseDefault = "default";

// The copier's side of the port as the user knows it: the device of a ppdev port, else its name.
std::string CopierPlace(const std::string& port) {
    const portdriver::PortTarget target = portdriver::TargetOf(port);
    return target.ppdevDevice.empty() ? port : target.ppdevDevice;
}

bool ReadsReady(int fd) {
    for (int reading = 0; reading < kCheckReadings; ++reading) {
        if (reading > 0) {
            std::this_thread::sleep_for(kCheckPause);
        }
        portdriver::Record status{portdriver::kPortBase + 1, 0, {}};
        if (portdriver::ioctl(fd, portdriver::kReadRegister, &status, sizeof status) == 0 &&
            (status.data & kReadyBit) != 0) {
            return true;
        }
    }
    return false;
}

// Opens the port, reads its status register and closes it again: nothing is written to the
// copier. port empty: the port in use.
int CheckCopier(StandardOutput& out, const std::string& given) {
    const std::string port = portdriver::CompletePortName(given);
    std::string place;
    int fd = -1;
    if (!port.empty()) {
        std::string reason;
        if (!portdriver::IsPortName(port, reason)) {
            io::WriteStderr("dravlet-cli: ports --check: " + reason + "\n");
            return kExitUsage;
        }
        place = CopierPlace(port);
        fd = portdriver::OpenNamed(port.c_str());
    } else {
        portdriver::PortChoice choice;
        std::string error;
        portdriver::ChoosePort(choice, error);
        place = CopierPlace(choice.port);
        fd = portdriver::open(portdriver::kDevicePath, O_RDWR | O_NONBLOCK);
    }
    if (fd < 0) {
        out.Write(std::string("The copier cannot be reached: ") + portdriver::LastError() + "\n" +
                  (port.empty() ? portdriver::PortChoiceAdvice()
                                : "\"dravlet-cli ports\" lists the system's ports and what each "
                                  "needs.") +
                  "\n");
        return kExitPortNotOpened;
    }
    const bool ready = ReadsReady(fd);
    if (portdriver::close(fd) < 0) {
        out.Write(std::string("Closing the port failed: ") + portdriver::LastError() + "\n");
        return kExitPortNotClosed;
    }
    if (!ready) {
        out.Write("Nothing answers ready on " + place +
                  ": is the copier on, showing its menu, and the cable in?\n");
        return kExitCopierNotReady;
    }
    out.Write("The copier on " + place + " is ready.\n");
    return kExitDone;
}

// Saves the port once an open of it would get as far as writing to it; with force, also when it
// would not, as a port for hardware that is not there yet.
int UsePort(StandardOutput& out, const std::string& given, bool force) {
    const std::string port = portdriver::CompletePortName(given);
    std::string error;
    if (port == kUseDefault) {
        bool removed = false;
        if (!portdriver::RemovePortSetting(removed, error)) {
            io::WriteStderr("dravlet-cli: " + error + "\n");
            return kExitOutputFailed;
        }
        out.Write(std::string("Dravlet uses the default port, ") + portdriver::kDefaultPort +
                  (removed ? ": the setting " + portdriver::PortSettingPath() + " is removed.\n"
                           : ": there was no setting to remove.\n"));
    } else {
        if (!portdriver::IsSettablePort(port, error)) {
            io::WriteStderr("dravlet-cli: ports --use: " + error + "\n");
            return kExitUsage;
        }
        if (std::string reason; !portdriver::CheckPortOpens(port, reason)) {
            if (!force) {
                io::WriteStderr("dravlet-cli: ports --use: " + port + " cannot be used: " + reason +
                                ". It is not saved (--force saves it all the same).\n");
                return kExitPortNotOpened;
            }
            io::WriteStderr("dravlet-cli: warning: " + port + " cannot be used now: " + reason +
                            ". Saved all the same, as --force asks.\n");
        }
        if (!portdriver::WritePortSetting(port, error)) {
            io::WriteStderr("dravlet-cli: " + error + "\n");
            return kExitOutputFailed;
        }
        out.Write("Dravlet uses " + port + " from now on: written to " +
                  portdriver::PortSettingPath() + ".\n");
    }
    const char* variable = std::getenv("DRAVLET_PORT");
    if (variable != nullptr && variable[0] != '\0') {
        out.Write(std::string("DRAVLET_PORT is set here (\"") + variable +
                  "\") and comes first while it is.\n");
    }
    return kExitDone;
}

void AddPortsOptions(CLI::App& ports, Run& run) {
    auto json = std::make_shared<bool>(false);
    auto check = std::make_shared<std::string>();
    auto use = std::make_shared<std::string>();
    auto force = std::make_shared<bool>(false);
    CLI::Option* jsonFlag =
        ports.add_flag("--json", *json, "one JSON object a line (port, cable, choice)");
    CLI::Option* checkOption =
        ports.add_option("--check", *check, "ask the copier whether it is ready (sends nothing)")
            ->expected(0, 1);
    CLI::Option* useOption =
        ports.add_option("--use", *use, "use PORT from now on, or \"default\" again");
    CLI::Option* forceFlag =
        ports.add_flag("-f,--force", *force, "with --use: save PORT even if it would not open");
    CLI::Option* portOption = AddPortOption(ports);
    checkOption->type_name("PORT");
    useOption->type_name("PORT");
    jsonFlag->excludes(checkOption)->excludes(useOption);
    checkOption->excludes(useOption);
    portOption->excludes(useOption);
    forceFlag->needs(useOption);
    ports.callback([&run, json, check, use, force, checkOption, useOption] {
        if (useOption->count() > 0) {
            run.status = UsePort(run.out, *use, *force);
        } else if (checkOption->count() > 0) {
            run.status = CheckCopier(run.out, *check);
        } else {
            const PortsReport report = ReadPortsReport();
            run.out.Write(*json ? PortsJsonLines(report) : PortsText(report));
            run.status = kExitDone;
        }
    });
}

}  // namespace

const Subcommand kPortsSubcommand = {
    "ports",
    "List the system's parallel ports with what each needs, ask the copier whether it is ready "
    "(--check), or choose the port Dravlet uses (--use).",
    AddPortsOptions,
    {{"dravlet-cli ports", "List the system's parallel ports and what each needs."},
     {"dravlet-cli ports --use /dev/parport1",
      "Use the port on /dev/parport1 from now on, once it would open."}},
    "--check [PORT] asks the copier on PORT (else on the port in use) whether it is ready, "
    "sending it nothing. --use PORT makes PORT the port of the window program and dravlet-cli "
    "(kept in the user's configuration folder, dravlet/port), once it would open; \"default\" "
    "goes back to the default port; --force saves it even where it cannot be used now. --json, "
    "--check and --use each go alone, and --port does not go with --use."};
