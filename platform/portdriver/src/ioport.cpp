#include "ioport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "portinventory.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#endif

namespace portdriver {
namespace {

#if defined(__x86_64__) || defined(__i386__)
int SystemIoperm(unsigned long from, unsigned long count, int on) {
    return ::ioperm(from, count, on);
}
uint8_t SystemIn(uint16_t address) {
    return ::inb(address);
}
void SystemOut(uint16_t address, uint8_t value) {
    ::outb(value, address);
}
#else
// No in/out instructions on this machine: access is never granted, so in/out are never reached.
int SystemIoperm(unsigned long, unsigned long, int) {
    errno = ENOSYS;
    return -1;
}
uint8_t SystemIn(uint16_t) {
    return 0xFF;
}
void SystemOut(uint16_t, uint8_t) {}
#endif

constexpr IoSystem kSystem{SystemIoperm, SystemIn, SystemOut};
std::atomic<const IoSystem*> gCurrentSystem{&kSystem};

// ioperm grants access to the calling thread only, and a grant is never taken back. The last
// grant on each thread is remembered, so that a request from a thread other than the one that
// opened the port asks for its own grant instead of faulting on the first in/out instruction.
struct ThreadGrant {
    const IoSystem* system = nullptr;
    uint16_t base = 0;
};
thread_local ThreadGrant gThreadGrant;

int RequestGrant(const IoSystem& system, uint16_t base) {
    if (system.ioperm(base, kRegisterCount, 1) < 0) {
        return -1;
    }
    gThreadGrant = ThreadGrant{&system, base};
    return 0;
}

int GrantAccess(const IoSystem& system, uint16_t base) {
    if (gThreadGrant.system == &system && gThreadGrant.base == base) {
        return 0;
    }
    return RequestGrant(system, base);
}

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

std::string PortRange(uint16_t base) {
    return Hex(base) + "-" + Hex(base + kRegisterCount - 1);
}

}  // namespace

// In/out instructions reach whatever lies at an address: only a base the kernel has found a
// parallel port at is taken, or, where it lists none, one of the PC's own.
bool IsParallelPortBase(uint16_t base, Failure& failure) {
    const std::vector<uint16_t> listed = ParallelPortBases();
    const std::vector<uint16_t> taken =
        listed.empty()
            ? std::vector<uint16_t>(std::begin(kLegacyPortBases), std::end(kLegacyPortBases))
            : listed;
    if (std::find(taken.begin(), taken.end(), base) != taken.end()) {
        return true;
    }
    std::string bases;
    for (const uint16_t other : taken) {
        bases += (bases.empty() ? "" : ", ") + Hex(other);
    }
    failure.error = ENXIO;
    failure.message =
        "no parallel port at I/O base " + Hex(base) + ": " +
        (listed.empty() ? "the system lists no parallel port, so only the PC's own bases " + bases +
                              " are taken"
                        : "the system lists parallel ports at " + bases + " only") +
        "; dravlet-cli ports shows what the system has";
    return false;
}

namespace {

// The control register holds only what was written to it, so it is kept here from one reading
// at the open: the strobe's read-modify-write then costs one port access instead of two.
class IoPort final : public Port {
public:
    IoPort(int descriptor, uint16_t base, const IoSystem& system, uint8_t control)
        : Port(descriptor), fBase(base), fSystem(system), fControl(control) {}

    int Read(Register reg, uint8_t& value) override {
        if (reg == Register::kControl) {
            value = fControl;
            return 0;
        }
        if (GrantAccess(fSystem, fBase) < 0) {
            return -1;
        }
        value = fSystem.in(static_cast<uint16_t>(fBase + static_cast<unsigned>(reg)));
        return 0;
    }

    // A write to the status register goes out as well: the port itself ignores it.
    int Write(Register reg, uint8_t value) override {
        if (GrantAccess(fSystem, fBase) < 0) {
            return -1;
        }
        fSystem.out(static_cast<uint16_t>(fBase + static_cast<unsigned>(reg)), value);
        if (reg == Register::kControl) {
            fControl = value;
        }
        return 0;
    }

    // The grant stays with the thread: another session on it may still use the same registers.
    int Close(Failure& failure) override {
        if (::close(Descriptor()) < 0) {
            failure.error = errno;
            failure.message = "cannot close the descriptor of I/O ports " + PortRange(fBase) +
                              ": " + std::strerror(errno);
            return -1;
        }
        return 0;
    }

private:
    uint16_t fBase;
    const IoSystem& fSystem;
    uint8_t fControl;
};

}  // namespace

void UseIoSystem(const IoSystem* system) {
    gCurrentSystem.store(system != nullptr ? system : &kSystem);
}

std::unique_ptr<Port> OpenIo(uint16_t base, Failure& failure) {
    const IoSystem& system = *gCurrentSystem.load();
    if (!IsParallelPortBase(base, failure)) {
        return nullptr;
    }
    // Asked afresh at every open, so that a port that is no longer permitted is reported here.
    if (RequestGrant(system, base) < 0) {
        const int error = errno;
        failure.error = error;
        failure.message =
            "cannot get access to I/O ports " + PortRange(base) + ": " + std::strerror(error) +
            (error == ENOSYS ? "; x86 port I/O is not available on this machine, use ppdev:PATH"
                             : "; x86 port I/O needs root or the capability CAP_SYS_RAWIO");
        return nullptr;
    }
    // The session's descriptor: a real one, so that the program's open/close pairs stay checkable.
    const int descriptor = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (descriptor < 0) {
        failure.error = errno;
        failure.message =
            std::string("cannot open /dev/null for the I/O port session: ") + std::strerror(errno);
        return nullptr;
    }
    const auto control =
        system.in(static_cast<uint16_t>(base + static_cast<unsigned>(Register::kControl)));
    return std::make_unique<IoPort>(descriptor, base, system, control);
}

}  // namespace portdriver
