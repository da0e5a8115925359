#include "ppdevport.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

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
const char* Advice(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "; the user must be in group lp (sudo usermod -aG lp $USER, then log in again)";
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

class PpdevPort final : public Port {
public:
    PpdevPort(int descriptor, std::string path, const PpdevSystem& system)
        : Port(descriptor), fPath(std::move(path)), fSystem(system) {}

    int Read(Register reg, uint8_t& value) override {
        static constexpr unsigned long kRead[kRegisterCount] = {PPRDATA, PPRSTATUS, PPRCONTROL};
        unsigned char byte = 0;
        if (fSystem.ioctl(Descriptor(), kRead[static_cast<unsigned>(reg)], &byte) < 0) {
            return -1;
        }
        value = byte;
        return 0;
    }

    int Write(Register reg, uint8_t value) override {
        unsigned char byte = value;
        switch (reg) {
            case Register::kData:
                return fSystem.ioctl(Descriptor(), PPWDATA, &byte) < 0 ? -1 : 0;
            case Register::kControl:
                return fSystem.ioctl(Descriptor(), PPWCONTROL, &byte) < 0 ? -1 : 0;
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
    std::string fPath;
    const PpdevSystem& fSystem;
};

}  // namespace

void UsePpdevSystem(const PpdevSystem* system) {
    gCurrentSystem.store(system != nullptr ? system : &kSystem);
}

std::unique_ptr<Port> OpenPpdev(const std::string& path, Failure& failure) {
    const PpdevSystem& system = *gCurrentSystem.load();
    const int descriptor = system.open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) {
        Describe(failure, "cannot open", path, errno);
        return nullptr;
    }
    if (system.ioctl(descriptor, PPCLAIM, nullptr) < 0) {
        Describe(failure, "cannot claim", path, errno);
        system.close(descriptor);
        return nullptr;
    }
    return std::make_unique<PpdevPort>(descriptor, path, system);
}

}  // namespace portdriver
