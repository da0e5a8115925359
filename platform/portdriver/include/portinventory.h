// The system's parallel ports and USB printer cables, as the kernel shows them under /proc and
// /sys: what dravlet-cli ports lists, what the io backend checks a base address against, and whom
// the ppdev backend shares a port with. Only reads; nothing is opened for writing.
//
// Every file is read under SystemRoot(): the environment variable DRAVLET_SYSROOT moves the root
// (for tests, over a tree of their own); unset, it is /.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace portdriver {

// DRAVLET_SYSROOT without a trailing slash: "" for the system's own root.
std::string SystemRoot();

// Who asks: whether this user could open a device node is told from the node's owner, group and
// mode, as the kernel decides it, so that the listing can say why not.
struct UserIdentity {
    uid_t user = 0;
    std::vector<gid_t> groups;  // the effective group and the supplementary ones
    bool privileged = false;    // root: may open any node
    static UserIdentity OfThisProcess();
};

enum class NodeAccess {
    kMissing,     // no node under that name
    kCanOpen,     // read and write allowed for this user
    kNotInGroup,  // the node's group may read and write it, and the user is not in that group
    kNoAccess,    // neither the user's class nor the group may read and write it
};

// A device node, such as /dev/parport0: on a real system a character device that udev makes. Only
// its presence, owner, group and mode are looked at, which is all the advice needs.
struct DeviceNode {
    std::string path;  // as the system names it (not under the root)
    NodeAccess access = NodeAccess::kMissing;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;        // permission bits
    std::string groupName;  // from the root's /etc/group; empty for a group not named there
};

struct ParallelPort {
    int number = 0;                    // N of parportN
    std::string name;                  // "parport0"
    std::optional<unsigned> base;      // I/O base address, such as 0x378
    std::optional<unsigned> highBase;  // the ECP registers' base, such as 0x778
    std::optional<int> irq;            // none when the port polls
    std::optional<int> dma;
    std::string modes;  // such as "PCSPP,TRISTATE,EPP,ECP"
    // The driver that holds the port right now, if any ("lp"; "ppdev0" is a program through
    // ppdev), and the other drivers registered on it, which share it.
    std::string holder;
    std::vector<std::string> sharers;
    // The hardware behind the port, known where ppdev is loaded: the driver ("parport_pc",
    // "parport_serial"), the device ("parport_pc.888", "0000:03:00.0") and whether it is on PCI
    // (an add-in card).
    std::string driver;
    std::string device;
    bool onPci = false;
    bool ppdevKnowsIt = false;  // ppdev has a device for it (/sys/class/ppdev/parportN)
    DeviceNode node;            // /dev/parportN
};

// A USB "parallel" printer cable: the printer class driver's /dev/usb/lpN.
struct UsbPrinter {
    std::string name;     // "lp0"
    std::string product;  // the cable's own name, when it gives one
    DeviceNode node;      // /dev/usb/lpN
};

struct PortInventory {
    bool parportLoaded = false;       // the kernel's parport layer is there (/proc/sys/dev/parport)
    bool ppdevLoaded = false;         // /sys/class/ppdev is there
    std::vector<ParallelPort> ports;  // by number
    std::vector<UsbPrinter> usbPrinters;
};

PortInventory ReadPortInventory(const UserIdentity& user = UserIdentity::OfThisProcess());

// The I/O bases of the system's parallel ports: for each parportN, its base-addr in /proc/sys
// (exact, and readable by every user), else the lowest address /proc/ioports lists for it (which
// shows zeros to users without CAP_SYS_ADMIN). Empty when neither lists a port. Sorted, without
// repeats.
std::vector<uint16_t> ParallelPortBases();

// The bases io:0xADDR may name where the system lists no parallel port: those of the PC's ports.
inline constexpr uint16_t kLegacyPortBases[] = {0x378, 0x278, 0x3BC};

// The drivers other than ppdev registered on the port of a ppdev device (the kernel names it
// parportN after its port): those it is shared with, such as lp.
std::vector<std::string> DriversSharing(const std::string& ppdevDevice);

// What sharing a port with those drivers means, and how to end it: "shared with lp, registered on
// the same port, so Dravlet cannot have it to itself ...; unloading lp (sudo modprobe -r lp) gives
// Dravlet exclusive use". With no driver named, "another driver".
std::string SharingAdvice(const std::vector<std::string>& drivers);

}  // namespace portdriver
