/*
 * Finds out which parallel ports and USB printers the system has by reading small files and links
 * under /proc and /sys and the status of nodes under /dev, without opening the devices.
 * ReadPortInventory gathers the full picture: it reads the group names once, then judges for the
 * ports and printers whether the given user may open their nodes. ParallelPortBases and
 * DriversSharing answer narrower questions from the same folders. Paths begin with SystemRoot,
 * which an environment variable can move to another tree. What cannot be read is left empty
 * instead of being reported, and nothing is kept between calls.
 */
#include "portinventory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <map>
#include <string_view>

#include "filedescriptor.h"

namespace portdriver {
namespace {

constexpr std::string_view kParport = "parport";
constexpr std::string_view kUsbPrinter = "lp";

// A small file of /proc or /sys, whose size stat does not tell: read to its end, trailing blanks
// and line ends left off. Nothing when it cannot be read.
std::optional<std::string> ReadSmallFile(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting for a writer should the path turn out to be a FIFO.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        // The size is tested before the append, so a text stops at 1 MiB plus one buffer at the
        // most. A longer file is cut there and still returned, without the piece just read.
        if (got == 0 || text.size() > (size_t{1} << 20)) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    while (!text.empty() && std::string_view(" \t\r\n").find(text.back()) != std::string::npos) {
        text.pop_back();
    }
    return text;
}

// A folder that is missing or cannot be opened looks the same as an empty one. The names come in
// the order readdir gives them, so callers that need an order sort for themselves.
std::vector<std::string> FolderEntries(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* folder = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                names.emplace_back(name);
            }
        }
        ::closedir(folder);
    }
    return names;
}

// lstat does not follow a link in the last place, so a link counts as existing even when its
// target does not.
bool Exists(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

// The last part of the path a link points to: the name of a driver or a bus.
std::string LinkName(const std::string& link) {
    char target[4096];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0) {
        return {};
    }
    // readlink writes no terminating null, so the view is bounded by the length it returned. For
    // "../../bus/pci" the result is "pci"; without a slash rfind gives npos, which plus one wraps
    // to 0 and keeps the whole text.
    const std::string_view path(target, static_cast<size_t>(length));
    return std::string(path.substr(path.rfind('/') + 1));
}

// The name of the folder a path leads to, links followed.
std::string FolderName(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return {};
    }
    const std::string_view full(resolved);
    // The name is copied out before the free below, because the view points into the buffer
    // realpath allocated.
    std::string name(full.substr(full.rfind('/') + 1));
    std::free(resolved);
    return name;
}

// N of a name such as "parport12" with the given prefix; nothing for other names.
std::optional<int> NumberAfter(std::string_view prefix, std::string_view name) {
    if (!name.starts_with(prefix) || name.size() == prefix.size()) {
        return std::nullopt;
    }
    int number = 0;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data() + prefix.size(), end, number);
    // The number must reach the end of the name: "lp0" gives 0, while "lp0x" stops early and gives
    // nothing.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return number;
}

// A number of a /proc file; -1 there means none.
std::optional<int> Setting(const std::optional<std::string>& text) {
    int value = -1;
    if (!text ||
        std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc() ||
        value < 0) {
        return std::nullopt;
    }
    return value;
}

// The lines of a text, without their line ends.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Group names from the root's /etc/group (name:password:gid:members), where Debian keeps lp and
// the other system groups; a group known only to a directory service is shown by its number.
std::map<gid_t, std::string> GroupNames(const std::string& root) {
    std::map<gid_t, std::string> names;
    const std::string text = ReadSmallFile(root + "/etc/group").value_or("");
    for (const std::string_view line : Lines(text)) {
        const size_t first = line.find(':');
        // Without a first colon this search starts at npos and finds nothing, so one test below
        // covers lines with no colon or just one.
        const size_t second = line.find(':', first == std::string_view::npos ? first : first + 1);
        if (second == std::string_view::npos) {
            continue;
        }
        // For "lp:x:7:" the colons are at 2, 4 and 6, so the gid is the one character at 5. If the
        // third colon is missing, the huge count is clipped by substr and the rest of the line is
        // taken.
        const std::string_view gid =
            line.substr(second + 1, line.find(':', second + 1) - second - 1);
        gid_t number = 0;
        const auto [stop, error] = std::from_chars(gid.data(), gid.data() + gid.size(), number);
        if (error == std::errc() && stop == gid.data() + gid.size()) {
            // emplace keeps the name already there, so the first line wins when two groups share a
            // number.
            names.emplace(number, std::string(line.substr(0, first)));
        }
    }
    return names;
}

// Owner, group, others, in the order AccessFor indexes them.
constexpr mode_t kReadWrite[] = {S_IRUSR | S_IWUSR, S_IRGRP | S_IWGRP, S_IROTH | S_IWOTH};

// Both bits are needed, so a node that may be read but not written does not count as one the user
// can open.
bool Allows(mode_t mode, mode_t readWrite) {
    return (mode & readWrite) == readWrite;
}

// As the kernel decides: the owner's bits for the owner, else the group's for a member of the
// group, else the others'.
NodeAccess AccessFor(const struct stat& status, const UserIdentity& user) {
    if (user.privileged) {
        return NodeAccess::kCanOpen;
    }
    const bool owner = status.st_uid == user.user;
    const bool member =
        std::find(user.groups.begin(), user.groups.end(), status.st_gid) != user.groups.end();
    // One class of bits decides and the others are not tried: an owner without owner bits is
    // refused even if the group's bits would let a member in.
    const mode_t readWrite = owner ? kReadWrite[0] : member ? kReadWrite[1] : kReadWrite[2];
    if (Allows(status.st_mode, readWrite)) {
        return NodeAccess::kCanOpen;
    }
    // Tells the case that joining the group would cure: with mode 0660 and group lp, a user
    // outside lp gets kNotInGroup. With mode 0600 the group has no access either, and the answer
    // is kNoAccess.
    if (!owner && !member && Allows(status.st_mode, kReadWrite[1])) {
        return NodeAccess::kNotInGroup;
    }
    return NodeAccess::kNoAccess;
}

// The node keeps its path without the root, while stat is asked with it. When stat fails the other
// fields keep their defaults. groupName likewise stays unset for a group missing from the map,
// leaving the number in node.group to show.
DeviceNode ReadNode(const std::string& root, std::string path, const UserIdentity& user,
                    const std::map<gid_t, std::string>& groupNames) {
    DeviceNode node;
    node.path = std::move(path);
    struct stat status;
    if (::stat((root + node.path).c_str(), &status) != 0) {
        return node;
    }
    node.access = AccessFor(status, user);
    node.owner = status.st_uid;
    node.group = status.st_gid;
    // Drops the file type and keeps the permission bits with set-uid, set-gid and sticky.
    node.mode = status.st_mode & 07777;
    if (const auto name = groupNames.find(status.st_gid); name != groupNames.end()) {
        node.groupName = name->second;
    }
    return node;
}

// The registered devices of a port: folders of its devices/ beside the file "active".
std::vector<std::string> RegisteredDevices(const std::string& portFolder) {
    std::vector<std::string> names;
    for (std::string& name : FolderEntries(portFolder + "/devices")) {
        if (name != "active" && !name.starts_with("ppdev")) {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ProcPorts(const std::string& root) {
    return root + "/proc/sys/dev/parport";
}

ParallelPort ReadPort(const std::string& root, int number, const UserIdentity& user,
                      const std::map<gid_t, std::string>& groupNames) {
    ParallelPort port;
    port.number = number;
    port.name = std::string(kParport) + std::to_string(number);
    const std::string proc = ProcPorts(root) + "/" + port.name;
    if (const auto bases = ReadSmallFile(proc + "/base-addr")) {
        // "888\t1912": the base and the high base, in decimal
        const char* end = bases->data() + bases->size();
        // For "888\t1912" the first from_chars stops at the tab with base 888 (0x378), the loop
        // steps over the tab, and the second reads 1912 (0x778). A high base of 0, or none at all,
        // leaves highBase unset.
        unsigned base = 0, high = 0;
        auto [next, error] = std::from_chars(bases->data(), end, base);
        if (error == std::errc()) {
            port.base = base;
            while (next != end && (*next == '\t' || *next == ' ')) {
                ++next;
            }
            if (std::from_chars(next, end, high).ec == std::errc() && high != 0) {
                port.highBase = high;
            }
        }
    }
    port.irq = Setting(ReadSmallFile(proc + "/irq"));
    port.dma = Setting(ReadSmallFile(proc + "/dma"));
    port.modes = ReadSmallFile(proc + "/modes").value_or("");
    port.holder = ReadSmallFile(proc + "/devices/active").value_or("");
    // The file says "none" when no device holds the port; an empty holder means the same to
    // callers, as it does when the file cannot be read.
    if (port.holder == "none") {
        port.holder.clear();
    }
    port.sharers = RegisteredDevices(proc);
    // ppdev's device for the port is a child of the hardware's device:
    // /sys/devices/platform/parport_pc.888/ppdev/parport0, whose grandparent names the driver.
    const std::string ppdev = root + "/sys/class/ppdev/" + port.name;
    port.ppdevKnowsIt = Exists(ppdev);
    if (port.ppdevKnowsIt) {
        // The system resolves the two dots from where the class link leads, not from
        // /sys/class/ppdev, so this reaches the parport_pc.888 folder of the example. Shortening
        // the path as text would lead to /sys/class instead.
        const std::string hardware = ppdev + "/../..";
        port.driver = LinkName(hardware + "/driver");
        port.device = FolderName(hardware);
        port.onPci = LinkName(hardware + "/subsystem") == "pci";
    }
    port.node = ReadNode(root, "/dev/" + port.name, user, groupNames);
    return port;
}

template <typename Item>
void SortByNumber(std::vector<Item>& items, std::string_view prefix) {
    // Compares the numbers and not the text, so parport2 comes before parport10. Both callers have
    // already dropped names without a number.
    std::sort(items.begin(), items.end(), [prefix](const Item& one, const Item& other) {
        return NumberAfter(prefix, one.name) < NumberAfter(prefix, other.name);
    });
}

std::vector<UsbPrinter> ReadUsbPrinters(const std::string& root, const UserIdentity& user,
                                        const std::map<gid_t, std::string>& groupNames) {
    const std::string usbmisc = root + "/sys/class/usbmisc";
    // Names from /sys and /dev/usb are merged, so a printer that shows up in just one of them is
    // still listed. One found only in /dev/usb has no product file to read, and its product stays
    // empty.
    std::vector<std::string> names = FolderEntries(usbmisc);
    for (std::string& name : FolderEntries(root + "/dev/usb")) {
        names.push_back(std::move(name));
    }
    // unique removes neighbours only, hence the sort by text first; the order by number is made at
    // the end.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<UsbPrinter> printers;
    for (const std::string& name : names) {
        if (!NumberAfter(kUsbPrinter, name)) {
            continue;  // another USB class device, such as hiddev0
        }
        UsbPrinter printer;
        printer.name = name;
        // The printer interface's parent is the USB device, which may name itself.
        std::string product = usbmisc;
        product.append("/").append(name).append("/device/../product");
        printer.product = ReadSmallFile(product).value_or("");
        printer.node = ReadNode(root, "/dev/usb/" + name, user, groupNames);
        printers.push_back(std::move(printer));
    }
    SortByNumber(printers, kUsbPrinter);
    return printers;
}

// The whole text must be hexadecimal without a 0x prefix and fit 16 bits: "0378" gives 888,
// "10000" gives nothing.
std::optional<uint16_t> HexAddress(std::string_view text) {
    unsigned value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || stop != text.data() + text.size() || value > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

}  // namespace

std::string SystemRoot() {
    const char* root = std::getenv("DRAVLET_SYSROOT");
    std::string path = root != nullptr ? root : "";
    // Callers append paths that begin with a slash, so trailing ones are taken off. "/" becomes
    // empty, which means the real system, just as an unset variable does.
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

UserIdentity UserIdentity::OfThisProcess() {
    UserIdentity identity;
    // The effective ids are taken because file access is decided by them.
    identity.user = ::geteuid();
    identity.privileged = identity.user == 0;
    // getgroups need not include the effective group, so it is put in first; a duplicate does no
    // harm to the search in AccessFor.
    identity.groups.push_back(::getegid());
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> supplementary(static_cast<size_t>(count));
        const int got = ::getgroups(count, supplementary.data());
        // If the second call fails, -1 becomes 0 and the list is emptied. Entries left unfilled
        // would otherwise read as group 0 and make the user a member of it.
        supplementary.resize(static_cast<size_t>(std::max(got, 0)));
        identity.groups.insert(identity.groups.end(), supplementary.begin(), supplementary.end());
    }
    return identity;
}

PortInventory ReadPortInventory(const UserIdentity& user) {
    const std::string root = SystemRoot();
    const std::map<gid_t, std::string> groupNames = GroupNames(root);
    PortInventory inventory;
    inventory.parportLoaded = Exists(ProcPorts(root));
    inventory.ppdevLoaded = Exists(root + "/sys/class/ppdev");
    for (const std::string& name : FolderEntries(ProcPorts(root))) {
        // Folders without a port number, such as "default", are passed over.
        if (const auto number = NumberAfter(kParport, name)) {
            inventory.ports.push_back(ReadPort(root, *number, user, groupNames));
        }
    }
    SortByNumber(inventory.ports, kParport);
    inventory.usbPrinters = ReadUsbPrinters(root, user, groupNames);
    return inventory;
}

// Gives each address once, in ascending order. An empty result has a meaning for OpenIo, which
// then accepts the bases in kLegacyPortBases instead.
std::vector<uint16_t> ParallelPortBases() {
    const std::string root = SystemRoot();
    // By port name: the lowest range /proc/ioports lists for it, then its own base-addr, which
    // is exact where the port has several ranges (a card's second range may lie below its base).
    std::map<std::string, uint16_t> bases;
    const std::string ioports = ReadSmallFile(root + "/proc/ioports").value_or("");
    // Lines such as "  0378-037a : parport0", indented by their nesting.
    for (std::string_view line : Lines(ioports)) {
        line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
        const size_t dash = line.find('-');
        const size_t colon = line.find(" : ");
        if (dash == std::string_view::npos || colon == std::string_view::npos || dash > colon) {
            continue;
        }
        // In "0378-037a : parport0" the dash is at 4 and the colon match at 9, so the addresses
        // are the characters 0-3 and 5-8 and the name starts at 12.
        const std::string_view name = line.substr(colon + 3);
        const auto start = HexAddress(line.substr(0, dash));
        const auto last = HexAddress(line.substr(dash + 1, colon - dash - 1));
        if (!NumberAfter(kParport, name) || !start || !last || (*start == 0 && *last == 0)) {
            continue;  // another device, or an address hidden from this user
        }
        auto [place, added] = bases.emplace(std::string(name), *start);
        if (!added) {
            // A port listed at 0778 and at 0378 keeps 0378, whichever line comes first.
            place->second = std::min(place->second, *start);
        }
    }
    for (const std::string& name : FolderEntries(ProcPorts(root))) {
        // Read as unsigned so that a value above 0xFFFF can be turned down before it is narrowed.
        // Parsing stops at the tab, so the high base is not looked at.
        unsigned base = 0;
        const auto text = ReadSmallFile(ProcPorts(root) + "/" + name + "/base-addr");
        if (NumberAfter(kParport, name) && text &&
            std::from_chars(text->data(), text->data() + text->size(), base).ec == std::errc() &&
            base != 0 && base <= 0xFFFF) {
            // Replaces the guess from /proc/ioports, or adds a port that had no usable line there.
            // A base of 0 does not get this far, and the earlier value stays.
            bases[name] = static_cast<uint16_t>(base);
        }
    }
    std::vector<uint16_t> sorted;
    sorted.reserve(bases.size());
    for (const auto& [name, base] : bases) {
        sorted.push_back(base);
    }
    // The map is ordered by port name, so the addresses need their own sort before unique can drop
    // a base that two names share.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

std::vector<std::string> DriversSharing(const std::string& ppdevDevice) {
    // The path is taken as text: "/dev/parport0" gives parport0, and a link with another name is
    // not followed, so it yields an empty list.
    const std::string name = ppdevDevice.substr(ppdevDevice.rfind('/') + 1);
    if (!NumberAfter(kParport, name)) {
        return {};
    }
    return RegisteredDevices(ProcPorts(SystemRoot()) + "/" + name);
}

std::string SharingAdvice(const std::vector<std::string>& drivers) {
    std::string names, modules;
    for (const std::string& driver : drivers) {
        names += (names.empty() ? "" : ", ") + driver;
        // The space goes before each name so that the list can follow "-r" directly: lp gives
        // "sudo modprobe -r lp". With no drivers known, the advice speaks of another driver and
        // leaves the command out.
        modules += " " + driver;
    }
    return "shared with " + (names.empty() ? std::string("another driver") : names) +
           ", registered on the same port, so Dravlet cannot have it to itself and claims it for "
           "each action; " +
           (names.empty() ? std::string("unloading that driver")
                          : "unloading " + names + " (sudo modprobe -r" + modules + ")") +
           " gives Dravlet exclusive use";
}

}  // namespace portdriver
