// dravlet-cli ports over fake systems: each port with the advice its state calls for, USB printer
// cables as such, and what to check when there is no port. The listing is read as a user who is
// not root (root may open any node, so the advice for one who may not could not show otherwise).
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "fake_system.h"
#include "port_variable.h"
#include "portsreport.h"
#include "temp_dir.h"

namespace {

using testsupport::FakeParport;
using testsupport::FakeSystem;

// Builds a fake system for each case, reads its ports as a chosen user and compares the text that
// PortsText makes with the expected lines. The table pairs a function that fills the system with
// the user, the lines that must appear in order and the words that must not. The system has to be
// filled before the inventory is read. A separate test goes through ReadPortsReport, with
// DRAVLET_PORT set, to see which port is marked as the one in use.
enum class Who { kInTheNodesGroup, kStranger };

// With the owner ruled out, the group alone decides who may open a node of mode 0660: this
// process's own group for one user, a group that differs from it for the other.
portdriver::UserIdentity Identity(Who who) {
    portdriver::UserIdentity identity;
    identity.user = 4242;  // not the owner of the tree's files, which this process made
    identity.groups = {who == Who::kInTheNodesGroup ? getegid() : static_cast<gid_t>(4243)};
    return identity;
}

// Its high range lies below its base, so a listing that took the lowest address for the base would
// show 0xd000 instead of 0xd010.
const FakeParport kCard = {.number = 1,
                           .base = 0xD010,
                           .high = 0xD000,
                           .irq = 17,
                           .modes = "PCSPP,TRISTATE,EPP",
                           .device = "pci0000:00/0000:00:1c.0/0000:03:00.0",
                           .bus = "pci",
                           .driver = "parport_serial"};

// One system, the user who looks at it, and what the listing must and must not say.
struct TreeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*build)(FakeSystem& system);
    Who who;
    // A part may span several lines, which also pins that nothing comes between them.
    std::vector<std::string> said;  // lines, or parts of lines, in this order
    std::vector<std::string> notSaid;
};

void PrintTo(const TreeCase& value, std::ostream* out) {
    *out << value.name;
}

// Compared with the very end of the listing, so the wording and the final newline must match
// exactly.
const std::string kDefaultChoice =
    "Dravlet uses ppdev:/dev/parport0, the default; dravlet-cli ports --use PORT chooses "
    "another.\n";

const TreeCase kTrees[] = {
    {"OnePort",
     [](FakeSystem& system) { system.AddParport({}); },
     Who::kInTheNodesGroup,
     {"parport0: base 0x378 (high 0x778), no IRQ, no DMA, modes PCSPP,TRISTATE\n"
      "  on parport_pc.888, driver parport_pc\n"
      "  /dev/parport0: you can open it (group lp, mode 0660)\n"
      "  Dravlet uses this port\n"},
     {"cannot", "No parallel port", "USB"}},
    {"TwoPortsOneOnAPcieCard",
     [](FakeSystem& system) {
         // Port 1 is added before port 0, while the expected lines begin with parport0: the
         // listing goes by port number, not by the order of adding.
         system.AddParport(kCard);
         system.AddParport({});
     },
     Who::kInTheNodesGroup,
     {"parport0: base 0x378", "  Dravlet uses this port\n",
      "parport1: base 0xd010 (high 0xd000), IRQ 17, no DMA, modes PCSPP,TRISTATE,EPP\n"
      "  on the PCI card 0000:03:00.0, driver parport_serial\n"
      "  /dev/parport1: you can open it (group lp, mode 0660)\n"
      "  to use it: dravlet-cli ports --use ppdev:/dev/parport1\n"},
     {"cannot"}},
    {"NoPpdev",
     [](FakeSystem& system) { system.AddParport({.ppdev = false, .node = false}); },
     Who::kInTheNodesGroup,
     {"parport0: base 0x378", "  driver not known (ppdev, once loaded, tells it)\n",
      "  /dev/parport0 is missing: the ppdev module is not loaded (sudo modprobe ppdev; to load "
      "it at every boot, echo ppdev | sudo tee /etc/modules-load.d/ppdev.conf)\n"},
     {"you can open"}},
    {"PpdevWithoutANode",
     [](FakeSystem& system) { system.AddParport({.node = false}); },
     Who::kInTheNodesGroup,
     {"/dev/parport0 is missing although ppdev is loaded: udev made no device node for it (sudo "
      "udevadm trigger)\n"},
     {"modprobe ppdev"}},
    {"NodeOfAGroupTheUserIsNotIn",
     [](FakeSystem& system) { system.AddParport({}); },
     Who::kStranger,
     {"  you cannot open /dev/parport0 (group lp, mode 0660): you are not in group lp; sudo "
      "usermod -aG lp $USER, then log in again\n"},
     {"you can open"}},
    {"NodeNoGroupMayOpen",
     [](FakeSystem& system) { system.AddParport({.nodeMode = 0600}); },
     Who::kInTheNodesGroup,
     {"  you cannot open /dev/parport0 (group lp, mode 0600), and its group may not either: a "
      "udev rule can give it to group lp, such as /etc/udev/rules.d/60-parport.rules holding "
      "KERNEL==\"parport[0-9]*\", GROUP=\"lp\", MODE=\"0660\""},
     {"usermod"}},
    {"SharedWithLp",
     [](FakeSystem& system) {
         system.AddParport({});
         // Being registered is not the same as holding the port: this gives the "shared with"
         // advice, and the next case, where lp holds the port, gives "held right now" instead.
         system.Register(0, "lp");
         system.Register(0, "ppdev0");  // a program's session through ppdev: not another driver
     },
     Who::kInTheNodesGroup,
     {"  /dev/parport0: you can open it",
      "  shared with lp, registered on the same port, so Dravlet cannot have it to itself and "
      "claims it for each action; unloading lp (sudo modprobe -r lp) gives Dravlet exclusive "
      "use\n"},
     {"held", "ppdev0"}},
    {"HeldByLp",
     [](FakeSystem& system) {
         system.AddParport({});
         system.Hold(0, "lp");
     },
     Who::kInTheNodesGroup,
     {"  held right now by lp: Dravlet's copier actions wait until it lets go (unloading it frees "
      "the port: sudo modprobe -r lp)\n"},
     {"shared with"}},
    {"UsbPrinterCableOnly",
     [](FakeSystem& system) { system.AddUsbPrinter(0, "USB-Parallel Bridge"); },
     Who::kInTheNodesGroup,
     {"lp0: a USB printer cable (/dev/usb/lp0, \"USB-Parallel Bridge\"): it cannot drive a "
      "copier\n",
      "No parallel port: the system shows none.\n"
      "  the kernel's parallel port drivers are not loaded: sudo modprobe parport_pc ppdev",
      "  a USB printer cable speaks only to printers, through the printer driver, and cannot "
      "drive a copier: the copier needs a parallel port on the board or on a PCIe card\n"},
     {"parport0:"}},
    {"Nothing",
     [](FakeSystem&) {},
     Who::kInTheNodesGroup,
     {"No parallel port: the system shows none.\n"
      "  the kernel's parallel port drivers are not loaded: sudo modprobe parport_pc ppdev (for a "
      "PCIe card that has serial ports as well, sudo modprobe parport_serial)\n"
      "  if none shows after that: check that the firmware setup (BIOS or UEFI) enables the "
      "board's port, or that the PCIe card is seated (lspci lists it)\n"},
     {"USB", "parport0:"}},
};

// Keeps the choice at the default for every case: no port variable, and a configuration folder
// that is empty.
class PortsListing : public testing::TestWithParam<TreeCase> {
protected:
    testsupport::ScopedPortVariable fNoVariable{nullptr};
    testsupport::TempDir fNoSetting;
    // Takes its path from fNoSetting, which therefore has to be declared before it.
    testsupport::ScopedVariable fConfiguration{"XDG_CONFIG_HOME", fNoSetting.Path().string()};
};

TEST_P(PortsListing, NamesEachPortWithTheRightAdvice) {
    FakeSystem system;
    // The expected lines say "group lp", whatever the group of the process running the test is
    // really called.
    system.NameOwnGroup("lp");
    GetParam().build(system);
    PortsReport report;
    // The report is put together by hand because the inventory must be read as the case's user,
    // not as the one running the test.
    report.inventory = portdriver::ReadPortInventory(Identity(GetParam().who));
    report.chosen = portdriver::ChoosePort(report.choice, report.choiceError);
    const std::string text = PortsText(report);

    // Each search starts where the last match ended, so the parts must come in the table's order
    // and cannot overlap.
    size_t from = 0;
    for (const std::string& part : GetParam().said) {
        const size_t at = text.find(part, from);
        // Stops the test here, as there would be no position to go on searching from.
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << part << "\nin:\n"
                                         << text;
        from = at + part.size();
    }
    // Looks through the whole text, the closing lines included, so a word put here must not occur
    // in the list of port names either.
    for (const std::string& part : GetParam().notSaid) {
        EXPECT_EQ(text.find(part), std::string::npos) << part << " in:\n" << text;
    }
    // The forms of a port's name, then the port in use as the last line, whatever the system has.
    EXPECT_NE(text.find("Port names, for DRAVLET_PORT and dravlet-cli ports --use:\n"
                        "  ppdev:PATH - Linux ppdev on the device PATH"),
              std::string::npos)
        << text;
    // Without this check, a shorter text would make the unsigned subtraction below wrap around and
    // substr throw.
    ASSERT_GE(text.size(), kDefaultChoice.size());
    EXPECT_EQ(text.substr(text.size() - kDefaultChoice.size()), kDefaultChoice) << text;
}

INSTANTIATE_TEST_SUITE_P(Trees, PortsListing, testing::ValuesIn(kTrees),
                         [](const auto& test) { return test.param.name; });

// The port in use is marked by what it reaches: the ppdev device, or the base of port I/O.
TEST(PortsListingChoice, MarksThePortInUseAndSaysWhenceTheChoiceCame) {
    FakeSystem system;
    system.AddParport({});
    system.AddParport(kCard);
    // Both names reach the card, one by its base and the other by its device, though the system
    // also has parport0, the default.
    for (const char* port : {"io:0xD010", "ppdev:/dev/parport1"}) {
        testsupport::ScopedPortVariable variable(port);
        const std::string text = PortsText(ReadPortsReport());
        const size_t card = text.find("parport1:");
        ASSERT_NE(card, std::string::npos) << text;
        // The first mark in the whole text must be the first one from the card's entry on. A mark
        // under parport0, which is listed earlier, would be found at a smaller position and fail
        // the comparison.
        EXPECT_EQ(text.find("Dravlet uses this port"), text.find("Dravlet uses this port", card))
            << port << ": the mark is on another port:\n"
            << text;
        // The name is shown as the variable gives it, so 0xD010 keeps its capital D here, while
        // the port's own entry prints 0xd010.
        EXPECT_NE(text.find(std::string("\nDravlet uses ") + port + ", from DRAVLET_PORT.\n"),
                  std::string::npos)
            << text;
    }
}

}  // namespace
