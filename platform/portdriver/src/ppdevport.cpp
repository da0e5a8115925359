#include "ppdevport.h"

#include <fcntl.h>
#include <linux/major.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "portforms.h"
#include "portinventory.h"

namespace portdriver {
namespace {

int SystemOpen(const char* path, int flags) {
    return ::open(path, flags);
}
int SystemIoctl(int descriptor, unsigned long request, void* argument) {
    return ::ioctl(descriptor, request, argument);
}
int SystemClose(int descriptor) {
    return ::close(descriptor);
}

constexpr PpdevSystem kSystem{SystemOpen, SystemIoctl, SystemClose};
std::atomic<const PpdevSystem*> gCurrentSystem{&kSystem};

// What the user can do about an errno from opening or claiming a port.
std::string Advice(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return std::string("; ") + kJoinGroupLpAdvice;
        case ENOENT:
        case ENXIO:
        case ENODEV:
            return "; no such port (load the ppdev module: sudo modprobe ppdev)";
        case EBUSY:
            return "; another program is using the port";
        default:
            return "";
    }
}

void Describe(Failure& failure, const char* what, const std::string& path, int error) {
    failure.error = error;
    failure.message =
        std::string(what) + " parallel port " + path + ": " + std::strerror(error) + Advice(error);
}

// The control register holds only what was written to it (ppdev itself answers PPRCONTROL from a
// copy), so it is kept here from one reading at the open: the strobe's read-modify-write then
// costs one system call instead of two.
class PpdevPort final : public Port {
public:
    PpdevPort(int descriptor, std::string path, const PpdevSystem& system, uint8_t control)
        : Port(descriptor), fPath(std::move(path)), fSystem(system), fControl(control) {}

    int Read(Register reg, uint8_t& value) override {
        switch (reg) {
            case Register::kData:
                return ReadWith(PPRDATA, value);
            case Register::kStatus:
                return ReadWith(PPRSTATUS, value);
            case Register::kControl:
                value = fControl;
                return 0;
        }
        return 0;
    }

    int Write(Register reg, uint8_t value) override {
        unsigned char byte = value;
        switch (reg) {
            case Register::kData:
                return fSystem.ioctl(Descriptor(), PPWDATA, &byte) < 0 ? -1 : 0;
            case Register::kControl:
                if (fSystem.ioctl(Descriptor(), PPWCONTROL, &byte) < 0) {
                    return -1;
                }
                fControl = value;
                return 0;
            case Register::kStatus:
                // The status register is read-only; the port ignores a write to it.
                return 0;
        }
        return 0;
    }

    int Close(Failure& failure) override {
        int result = 0;
        if (fSystem.ioctl(Descriptor(), PPRELEASE, nullptr) < 0) {
            Describe(failure, "cannot release", fPath, errno);
            result = -1;
        }
        if (fSystem.close(Descriptor()) < 0 && result == 0) {
            Describe(failure, "cannot close", fPath, errno);
            result = -1;
        }
        return result;
    }

private:
    int ReadWith(unsigned long request, uint8_t& value) {
        unsigned char byte = 0;
        if (fSystem.ioctl(Descriptor(), request, &byte) < 0) {
            return -1;
        }
        value = byte;
        return 0;
    }

    std::string fPath;
    const PpdevSystem& fSystem;
    uint8_t fControl;
};

// A port that could be claimed only shared: said once for each device in a run, on standard error,
// as it costs nothing that works but can be mended.
void NoteSharedPort(const std::string& path) {
    static std::mutex mutex;
    static std::set<std::string> noted;
    {
        std::lock_guard lock(mutex);
        if (!noted.insert(path).second) {
            return;
        }
    }
    std::fprintf(stderr, "%s: note: %s is %s.\n", program_invocation_short_name, path.c_str(),
                 SharingAdvice(DriversSharing(path)).c_str());
}

// ppdev keeps the wish for exclusive use until the device is closed: a claim refused for it is
// tried again on a fresh descriptor.
bool RefusedForExclusiveUse(int error) {
    return error == ENXIO || error == EBUSY;
}

}  // namespace

bool CheckPpdevNode(const std::string& path, Failure& failure) {
    struct stat status;
    if (::stat(path.c_str(), &status) < 0) {
        Describe(failure, "cannot open", path, errno);
        return false;
    }
    if (!S_ISCHR(status.st_mode) || major(status.st_rdev) != PP_MAJOR) {
        failure.error = ENODEV;
        failure.message = path + " is no ppdev device (a character device of major " +
                          std::to_string(PP_MAJOR) + ", such as /dev/parport0)";
        return false;
    }
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) < 0) {
        Describe(failure, "cannot open", path, errno);
        return false;
    }
    return true;
}

void UsePpdevSystem(const PpdevSystem* system) {
    gCurrentSystem.store(system != nullptr ? system : &kSystem);
}

// Asks for the port exclusively first, so that no other driver's traffic can mix into a frame;
// where another driver (such as lp) is registered on the port, the kernel refuses that, and the
// port is claimed shared as it always was: a working set-up never stops working for this.
std::unique_ptr<Port> OpenPpdev(const std::string& path, Failure& failure) {
    const PpdevSystem& system = *gCurrentSystem.load();
    int descriptor = system.open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) {
        Describe(failure, "cannot open", path, errno);
        return nullptr;
    }
    bool shared = false;
    if (system.ioctl(descriptor, PPEXCL, nullptr) < 0 ||
        system.ioctl(descriptor, PPCLAIM, nullptr) < 0) {
        const int error = errno;
        system.close(descriptor);
        if (!RefusedForExclusiveUse(error)) {
            Describe(failure, "cannot claim", path, error);
            return nullptr;
        }
        descriptor = system.open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (descriptor < 0) {
            Describe(failure, "cannot open", path, errno);
            return nullptr;
        }
        if (system.ioctl(descriptor, PPCLAIM, nullptr) < 0) {
            Describe(failure, "cannot claim", path, errno);
            system.close(descriptor);
            return nullptr;
        }
        shared = true;
    }
    unsigned char control = 0;
    if (system.ioctl(descriptor, PPRCONTROL, &control) < 0) {
        Describe(failure, "cannot read the control register of", path, errno);
        system.ioctl(descriptor, PPRELEASE, nullptr);
        system.close(descriptor);
        return nullptr;
    }
    if (shared) {
        NoteSharedPort(path);
    }
    return std::make_unique<PpdevPort>(descriptor, path, system, control);
}

}  // namespace portdriver
