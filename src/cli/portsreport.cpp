/*
 * Takes one snapshot of the system's parallel ports, USB printer cables and chosen port, and words
 * it for people or for programs. ReadPortsReport makes the snapshot, and PortsText and
 * PortsJsonLines both work from it, so one report gives the same state in either form. What a port
 * needs comes from PortAdvice in both: first its device node, then its holder, then the drivers
 * that share it. A choice that fails does not stop the listing; its error is told at the end
 * instead.
 */
#include "portsreport.h"

#include <portforms.h>

#include <algorithm>
#include <cstdio>

#include "jsonline.h"

namespace {

using portdriver::DeviceNode;
using portdriver::NodeAccess;
using portdriver::ParallelPort;
using portdriver::PortInventory;
using portdriver::UsbPrinter;

// 0x378 gives "0x378". Eight digits, the prefix and the closing NUL take 11 of the 16 characters.
std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// Octal with leading zeros to four digits, as chmod takes it: read and write for owner and group
// gives "0660".
std::string Mode(const DeviceNode& node) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(node.mode));
    return text;
}

// The group as usermod takes it: its name, or its number where /etc/group does not name it.
std::string Group(const DeviceNode& node) {
    return node.groupName.empty() ? std::to_string(node.group) : node.groupName;
}

std::string Permissions(const DeviceNode& node) {
    return "group " + Group(node) + ", mode " + Mode(node);
}

// Why the device node cannot be opened and what to do; nothing when it can.
std::string NodeAdvice(const ParallelPort& port, const PortInventory& inventory) {
    const DeviceNode& node = port.node;
    // Each case returns, so the return after the switch serves only a value outside the
    // enumeration.
    switch (node.access) {
        case NodeAccess::kCanOpen:
            return {};
        case NodeAccess::kMissing:
            // Asked first, because without ppdev there is nothing for udev to make a node for; the
            // udev advice helps only once the module is loaded.
            if (!inventory.ppdevLoaded) {
                return node.path +
                       " is missing: the ppdev module is not loaded (sudo modprobe ppdev; to load "
                       "it at every boot, echo ppdev | sudo tee /etc/modules-load.d/ppdev.conf)";
            }
            return node.path + " is missing although ppdev is loaded: udev made no device node " +
                   "for it (sudo udevadm trigger)";
        // Joining the group is the whole cure here. In the next case it may not be, so that one
        // advises a rule that changes the node's group and mode.
        case NodeAccess::kNotInGroup:
            return "you cannot open " + node.path + " (" + Permissions(node) +
                   "): you are not in group " + Group(node) + "; sudo usermod -aG " + Group(node) +
                   " $USER, then log in again";
        case NodeAccess::kNoAccess:
            return "you cannot open " + node.path + " (" + Permissions(node) +
                   "), and its group may not either: a udev rule can give it to group lp, such as "
                   "/etc/udev/rules.d/60-parport.rules holding KERNEL==\"parport[0-9]*\", "
                   "GROUP=\"lp\", MODE=\"0660\", then sudo udevadm control --reload && sudo "
                   "udevadm trigger";
    }
    return {};
}

// A choice can name a port by its ppdev device or by its I/O base, so either match counts. That
// the choice has a base is tested first, so that one without a base never matches a port whose
// base is not known.
bool InUse(const ParallelPort& port, const PortsReport& report) {
    if (!report.chosen) {
        return false;
    }
    const portdriver::PortTarget target = portdriver::TargetOf(report.choice.port);
    return target.ppdevDevice == port.node.path || (target.ioBase && target.ioBase == port.base);
}

// Both are empty when nothing has told them yet; one of them alone is enough for the full line.
std::string Hardware(const ParallelPort& port) {
    if (port.driver.empty() && port.device.empty()) {
        return "driver not known (ppdev, once loaded, tells it)";
    }
    return (port.onPci ? "on the PCI card " : "on ") + port.device + ", driver " + port.driver;
}

// Each part is written even when its value is missing, such as "base 0x378 (high 0x778), IRQ 7, no
// DMA, modes not known"; only the high base is left out.
std::string Registers(const ParallelPort& port) {
    std::string text = port.base ? "base " + Hex(*port.base) : "base not known";
    if (port.highBase) {
        text += " (high " + Hex(*port.highBase) + ")";
    }
    text += port.irq ? ", IRQ " + std::to_string(*port.irq) : ", no IRQ";
    text += port.dma ? ", DMA " + std::to_string(*port.dma) : ", no DMA";
    return text + ", modes " + (port.modes.empty() ? "not known" : port.modes);
}

// Shared by the JSON line of each cable and by NoPortAdvice; the text listing gives a cable a
// shorter sentence of its own.
constexpr const char* kUsbPrinterAdvice =
    "a USB printer cable speaks only to printers, through the printer driver, and cannot drive a "
    "copier: the copier needs a parallel port on the board or on a PCIe card";

std::string UsbPrinterTitle(const UsbPrinter& printer) {
    std::string text = printer.name + ": a USB printer cable (" + printer.node.path;
    if (!printer.product.empty()) {
        text += ", \"" + printer.product + "\"";
    }
    return text + ")";
}

// What to check when the system shows no parallel port.
std::vector<std::string> NoPortAdvice(const PortInventory& inventory) {
    std::vector<std::string> advice;
    if (!inventory.parportLoaded) {
        advice.emplace_back(
            "the kernel's parallel port drivers are not loaded: sudo modprobe parport_pc ppdev "
            "(for a PCIe card that has serial ports as well, sudo modprobe parport_serial)");
    }
    advice.emplace_back(
        "if none shows after that: check that the firmware setup (BIOS or UEFI) enables the "
        "board's port, or that the PCIe card is seated (lspci lists it)");
    // Told only when such a cable is plugged in, since its user may take it for the port that is
    // missing.
    if (!inventory.usbPrinters.empty()) {
        advice.emplace_back(kUsbPrinterAdvice);
    }
    return advice;
}

std::string ChoiceLine(const PortsReport& report) {
    if (!report.chosen) {
        return "Dravlet cannot choose its port: " + report.choiceError + ".";
    }
    std::string line = "Dravlet uses " + portdriver::DescribeChoice(report.choice);
    // --port and DRAVLET_PORT come before the saved setting, so with either of them --use would
    // not change the port named here, and the hint is left out.
    if (report.choice.source == portdriver::PortSource::kSetting ||
        report.choice.source == portdriver::PortSource::kDefault) {
        line += "; dravlet-cli ports --use PORT chooses another";
    }
    return line + ".";
}

// These words are the "from" values of the JSON output, so a program that reads it depends on
// them.
const char* SourceName(portdriver::PortSource source) {
    switch (source) {
        case portdriver::PortSource::kOption:
            return "--port";
        case portdriver::PortSource::kVariable:
            return "DRAVLET_PORT";
        case portdriver::PortSource::kSetting:
            return "setting";
        case portdriver::PortSource::kDefault:
            return "default";
    }
    return "";
}

// The key is written either way, so each port's object has the same number fields; null keeps "not
// known" apart from a real 0.
template <typename Number>
void NumberOrNull(JsonLine& line, const char* key, const std::optional<Number>& value) {
    line.Key(key);
    if (value) {
        line.Integer(*value);
    } else {
        line.Null();
    }
}

// An empty list is still written, as an empty array.
void Strings(JsonLine& line, const char* key, const std::vector<std::string>& texts) {
    line.Key(key);
    line.BeginArray();
    for (const std::string& text : texts) {
        line.String(text);
    }
    line.EndArray();
}

void Text(JsonLine& line, const char* key, std::string_view text) {
    line.Key(key);
    line.String(text);
}

void Flag(JsonLine& line, const char* key, bool value) {
    line.Key(key);
    line.Bool(value);
}

void NodeJson(JsonLine& line, const DeviceNode& node) {
    Text(line, "node", node.path);
    Flag(line, "node_exists", node.access != NodeAccess::kMissing);
    Flag(line, "can_open", node.access == NodeAccess::kCanOpen);
    // A missing node has no owner or permissions to tell, so both keys are left out and not filled
    // with made-up values.
    if (node.access != NodeAccess::kMissing) {
        Text(line, "group", Group(node));
        Text(line, "mode", Mode(node));
    }
}

}  // namespace

PortsReport ReadPortsReport() {
    PortsReport report;
    report.inventory = portdriver::ReadPortInventory();
    // The result is kept, not acted on: on false, choiceError holds the reason, and the inventory
    // is still good to show.
    report.chosen = portdriver::ChoosePort(report.choice, report.choiceError);
    return report;
}

std::vector<std::string> PortAdvice(const ParallelPort& port, const PortInventory& inventory) {
    std::vector<std::string> advice;
    if (std::string node = NodeAdvice(port, inventory); !node.empty()) {
        advice.push_back(std::move(node));
    }
    // Matches by prefix, so a holder's name may go on after "ppdev". This case comes first because
    // unloading ppdev, as the next one would advise, would take away the driver Dravlet itself
    // uses.
    if (port.holder.starts_with("ppdev")) {
        advice.emplace_back(
            "held right now by another program through ppdev: Dravlet's copier actions wait until "
            "it lets go");
    } else if (!port.holder.empty()) {
        advice.push_back("held right now by " + port.holder +
                         ": Dravlet's copier actions wait until it lets go (unloading it frees "
                         "the port: sudo modprobe -r " +
                         port.holder + ")");
    }
    std::vector<std::string> sharers;
    // The holder was told above, so it is not named again: with sharers lp and plip and holder lp,
    // only plip is left.
    std::copy_if(port.sharers.begin(), port.sharers.end(), std::back_inserter(sharers),
                 [&port](const std::string& driver) { return driver != port.holder; });
    if (!sharers.empty()) {
        advice.push_back(portdriver::SharingAdvice(sharers));
    }
    return advice;
}

std::string PortsText(const PortsReport& report) {
    const PortInventory& inventory = report.inventory;
    std::string text;
    for (const ParallelPort& port : inventory.ports) {
        text += port.name + ": " + Registers(port) + "\n";
        text += "  " + Hardware(port) + "\n";
        // Each port gets one line on its node: this one when it can be opened, else the advice
        // below, where NodeAdvice is empty only for kCanOpen.
        if (port.node.access == NodeAccess::kCanOpen) {
            text += "  " + port.node.path + ": you can open it (" + Permissions(port.node) + ")\n";
        }
        for (const std::string& advice : PortAdvice(port, inventory)) {
            text += "  " + advice + "\n";
        }
        // The name --use takes, made from the node's path, so the line printed can be run as it
        // stands.
        const std::string name = portdriver::PpdevPortName(port.node.path);
        text += InUse(port, report) ? "  Dravlet uses this port\n"
                                    : "  to use it: dravlet-cli ports --use " + name + "\n";
    }
    for (const UsbPrinter& printer : inventory.usbPrinters) {
        text += UsbPrinterTitle(printer) + ": it cannot drive a copier\n";
    }
    // Asks about parallel ports alone, so this follows the cables' lines when only cables were
    // found.
    if (inventory.ports.empty()) {
        text += "No parallel port: the system shows none.\n";
        for (const std::string& advice : NoPortAdvice(inventory)) {
            text += "  " + advice + "\n";
        }
    }
    text += "Port names, for DRAVLET_PORT and dravlet-cli ports --use:\n";
    for (const portdriver::PortForm& form : portdriver::kPortForms) {
        text += std::string("  ") + form.form + " - " + form.meaning + "\n";
    }
    return text + ChoiceLine(report) + "\n";
}

std::string PortsJsonLines(const PortsReport& report) {
    const PortInventory& inventory = report.inventory;
    std::string lines;
    // One writer serves all the lines: Begin opens an object and add closes it, so each Begin
    // needs its add before the next.
    JsonLine line;
    const auto add = [&lines, &line] { (lines += line.End()) += '\n'; };
    for (const ParallelPort& port : inventory.ports) {
        line.Begin();
        Text(line, "kind", "parallel-port");
        Text(line, "name", port.name);
        NumberOrNull(line, "base", port.base);
        NumberOrNull(line, "high_base", port.highBase);
        NumberOrNull(line, "irq", port.irq);
        NumberOrNull(line, "dma", port.dma);
        Text(line, "modes", port.modes);
        Text(line, "driver", port.driver);
        Text(line, "device", port.device);
        Flag(line, "pci", port.onPci);
        Text(line, "holder", port.holder);
        Strings(line, "shared_with", port.sharers);
        NodeJson(line, port.node);
        Strings(line, "advice", PortAdvice(port, inventory));
        Text(line, "port", portdriver::PpdevPortName(port.node.path));
        Flag(line, "in_use", InUse(port, report));
        add();
    }
    // Two ports and one cable give four lines with the choice; no port and one cable give three:
    // the cable, "no-port" and the choice.
    for (const UsbPrinter& printer : inventory.usbPrinters) {
        line.Begin();
        Text(line, "kind", "usb-printer");
        Text(line, "name", printer.name);
        Text(line, "product", printer.product);
        NodeJson(line, printer.node);
        Strings(line, "advice", {kUsbPrinterAdvice});
        add();
    }
    if (inventory.ports.empty()) {
        line.Begin();
        Text(line, "kind", "no-port");
        Strings(line, "advice", NoPortAdvice(inventory));
        add();
    }
    // Written in every case and last. It has "port" and "from", or "error" in their place, which
    // is how a reader tells whether a port was chosen.
    line.Begin();
    Text(line, "kind", "choice");
    if (report.chosen) {
        Text(line, "port", report.choice.port);
        Text(line, "from", SourceName(report.choice.source));
    } else {
        Text(line, "error", report.choiceError);
    }
    Text(line, "setting", report.choice.settingPath);
    add();
    return lines;
}
