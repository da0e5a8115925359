// A system's /proc, /sys and /dev as the port driver reads them, made in a temporary folder, with
// DRAVLET_SYSROOT pointing at it while the object lives. The layout is Debian's 6.1 kernel's, with
// parport_pc and ppdev loaded:
//   /proc/sys/dev/parport/parportN/{base-addr,irq,dma,modes,devices/active}  and  /proc/ioports
//   /sys/bus/parport/devices/parportN -> ../../../devices/parportN
//   /sys/class/ppdev/parportN -> ../../devices/DEVICE/ppdev/parportN (holding dev "99:N"), where
//       DEVICE (such as platform/parport_pc.888) has the links driver and subsystem
//   /dev/parportN, /dev/usb/lpN, /sys/class/usbmisc/lpN
// A device node can only be made by root, so a plain file with the node's mode stands in for it:
// the listing looks at nothing but a node's presence, owner, group and mode.
#pragma once

#include <sys/types.h>

#include <string>

#include "scoped_variable.h"
#include "temp_dir.h"

namespace testsupport {

struct FakeParport {
    int number = 0;
    unsigned base = 0x378;
    unsigned high = 0x778;
    int irq = -1;  // -1: none, as /proc shows it
    int dma = -1;
    std::string modes = "PCSPP,TRISTATE";
    // Where the hardware sits under /sys/devices, its bus and its driver.
    std::string device = "platform/parport_pc.888";
    std::string bus = "platform";
    std::string driver = "parport_pc";
    bool ppdev = true;       // ppdev's class device for the port
    bool node = true;        // /dev/parportN
    mode_t nodeMode = 0660;  // owned by this process's user and group
};

class FakeSystem {
public:
    FakeSystem();

    // The port in /proc (and its lines in /proc/ioports), and, as asked, in /sys and /dev. The
    // first port also makes /sys/class/ppdev when it has ppdev.
    void AddParport(const FakeParport& port);
    // A driver registered on the port (devices/NAME/), and one that holds it (devices/active).
    void Register(int port, const std::string& driver);
    void Hold(int port, const std::string& driver);
    // A USB printer cable: its usbmisc class device, the USB device's product name, /dev/usb/lpN.
    void AddUsbPrinter(int number, const std::string& product);
    // A line of /proc/ioports as the kernel writes it, such as "  0378-037a : parport0".
    void AddIoportsLine(const std::string& line);
    // Names the group of this process's files in the tree's /etc/group.
    void NameOwnGroup(const std::string& name);

    std::string Root() const { return fDir.Path().string(); }
    std::string Path(const std::string& inside) const { return Root() + inside; }

private:
    void Write(const std::string& inside, const std::string& text, bool append = false) const;
    void Link(const std::string& inside, const std::string& target) const;

    TempDir fDir;
    ScopedVariable fRoot;
};

}  // namespace testsupport
