/*
 * Builds the tree out of small text files, folders and links, with Write and Link placing absolute
 * system paths under the temporary root. AddParport lays down a port and marks it as held by none,
 * so Hold has to come after it to replace that mark. Ports and printers add to one shared tree,
 * and /proc/ioports and /etc/group grow by a line at a time.
 */
#include "fake_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

std::string Range(unsigned first, unsigned last) {
    char text[32];
    // Four digits at least, zero-padded: 0x378 and 0x37a give "0378-037a".
    std::snprintf(text, sizeof text, "%04x-%04x", first, last);
    return text;
}

}  // namespace

// fDir is declared before fRoot, so the folder exists when its path is taken, and fRoot is
// destroyed first.
FakeSystem::FakeSystem() : fRoot("DRAVLET_SYSROOT", fDir.Path().string()) {}

void FakeSystem::Write(const std::string& inside, const std::string& text, bool append) const {
    // Path joins plain text; the / operator of fs::path would drop the root before an absolute
    // path.
    const fs::path path = Path(inside);
    fs::create_directories(path.parent_path());
    std::ofstream file(path, append ? std::ios::app : std::ios::trunc);
    if (!(file << text)) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// A relative link, as sysfs has them, so that it leads within the tree. Two ports of one card
// share its device's links.
void FakeSystem::Link(const std::string& inside, const std::string& target) const {
    const fs::path link = Path(inside);
    fs::create_directories(link.parent_path());
    // The target is made first as a folder, so a link never dangles. A target that already exists
    // as a folder is left as it is.
    fs::create_directories(Path(target));
    // create_symlink throws on a name that exists, so the first link made there stays.
    if (!fs::is_symlink(link)) {
        fs::create_symlink(fs::relative(Path(target), link.parent_path()), link);
    }
}

void FakeSystem::AddParport(const FakeParport& port) {
    const std::string name = "parport" + std::to_string(port.number);
    const std::string proc = "/proc/sys/dev/parport/" + name;
    // Decimal with a tab between, unlike the hexadecimal of /proc/ioports: 0x378 and 0x778 become
    // "888" and "1912".
    Write(proc + "/base-addr", std::to_string(port.base) + "\t" + std::to_string(port.high) + "\n");
    Write(proc + "/irq", std::to_string(port.irq) + "\n");
    Write(proc + "/dma", std::to_string(port.dma) + "\n");
    Write(proc + "/modes", port.modes + "\n");
    Write(proc + "/devices/active", "none\n");
    AddIoportsLine("  " + Range(port.base, port.base + 2) + " : " + name);
    AddIoportsLine("  " + Range(port.high, port.high + 2) + " : " + name);
    Link("/sys/bus/parport/devices/" + name, "/sys/devices/" + name);
    if (port.ppdev) {
        const std::string device = "/sys/devices/" + port.device;
        Write(device + "/ppdev/" + name + "/dev", "99:" + std::to_string(port.number) + "\n");
        Link(device + "/driver", "/sys/bus/" + port.bus + "/drivers/" + port.driver);
        Link(device + "/subsystem", "/sys/bus/" + port.bus);
        Link("/sys/class/ppdev/" + name, device + "/ppdev/" + name);
    }
    if (port.node) {
        Write("/dev/" + name, "");
        // Set after the file is made, so that the umask takes nothing off the mode.
        fs::permissions(Path("/dev/" + name), static_cast<fs::perms>(port.nodeMode));
    }
}

void FakeSystem::Register(int port, const std::string& driver) {
    fs::create_directories(
        Path("/proc/sys/dev/parport/parport" + std::to_string(port) + "/devices/" + driver));
}

void FakeSystem::Hold(int port, const std::string& driver) {
    Register(port, driver);
    Write("/proc/sys/dev/parport/parport" + std::to_string(port) + "/devices/active",
          driver + "\n");
}

void FakeSystem::AddUsbPrinter(int number, const std::string& product) {
    const std::string name = "lp" + std::to_string(number);
    const std::string usb = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";
    // Every printer hangs on the same USB device, 1-2, so a later call replaces the product name
    // for the earlier ones too.
    Write(usb + "/product", product + "\n");
    Link("/sys/class/usbmisc/" + name, usb + "/1-2:1.0/usbmisc/" + name);
    // This path runs through the link made just above and lands in the device's own folder. In the
    // other order, a real folder would take that link's name and creating the link would throw.
    Link("/sys/class/usbmisc/" + name + "/device", usb + "/1-2:1.0");
    Write("/dev/usb/" + name, "");
}

void FakeSystem::AddIoportsLine(const std::string& line) {
    Write("/proc/ioports", line + "\n", true);
}

void FakeSystem::NameOwnGroup(const std::string& name) {
    Write("/etc/group", name + ":x:" + std::to_string(getegid()) + ":\n", true);
}

}  // namespace testsupport
