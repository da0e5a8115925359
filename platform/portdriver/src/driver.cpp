// The driver device: open chooses a backend, ioctl maps a request's register onto it, close ends
// the session.
//
// Requests are the hot path (an upload makes four for every byte), so they look their session up
// in a table indexed by descriptor without a lock: a slot holds an atomic pointer, set by open and
// cleared by close, which alone take the mutex. A session is destroyed by close, so a request must
// not race with the close of its own descriptor on another thread (as with any object that is
// destroyed while in use); a request after the close finds the slot empty and fails with EBADF.
#include <fcntl.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "ioport.h"
#include "port.h"
#include "portdriver.h"
#include "portparameter.h"
#include "ppdevport.h"
#include "simport.h"

namespace portdriver {
namespace {

// Descriptors are small numbers; a session whose descriptor does not fit is refused at open.
constexpr int kDescriptorLimit = 65536;
std::array<std::atomic<Port*>, kDescriptorLimit> gSessions{};
std::mutex gOpenCloseMutex;

thread_local std::string gLastError;
std::atomic<const std::atomic<int>*> gInterruptFlag{nullptr};

int Fail(const Failure& failure) {
    gLastError = failure.message;
    errno = failure.error;
    return -1;
}

struct BackendOpener {
    std::unique_ptr<Port>& port;
    Failure& failure;

    void operator()(const PpdevParameter& ppdev) { port = OpenPpdev(ppdev.path, failure); }
    void operator()(const IoParameter& io) { port = OpenIo(io.base, failure); }
    void operator()(const SimParameter& sim) { port = OpenSim(sim, failure); }
};

// Opens the backend a port's name chose and enters its session in the table.
int OpenBackend(const PortParameter& parameter) {
    Failure failure;
    std::unique_ptr<Port> port;
    std::visit(BackendOpener{port, failure}, parameter);
    if (!port) {
        return Fail(failure);
    }
    const int descriptor = port->Descriptor();
    if (descriptor >= kDescriptorLimit) {
        Failure ignored;
        port->Close(ignored);
        failure.error = EMFILE;
        failure.message = std::string("cannot open ") + kDevicePath +
                          ": too many descriptors are open in this program";
        return Fail(failure);
    }
    std::lock_guard lock(gOpenCloseMutex);
    // A descriptor still in the table was closed behind the driver's back (and the system has now
    // handed its number out again): that session has lost its device and is dropped unfinished.
    delete gSessions[descriptor].exchange(port.release(), std::memory_order_acq_rel);
    return descriptor;
}

}  // namespace

bool OpenInterrupted() {
    const std::atomic<int>* flag = gInterruptFlag.load();
    return flag != nullptr && flag->load() != 0;
}

// The program passes the flags it always passed (read-write, non-blocking); each backend opens
// its own device as it needs it.
int open(const char* path, [[maybe_unused]] int flags) {
    Failure failure;
    if (path == nullptr || std::strcmp(path, kDevicePath) != 0) {
        failure.error = ENOENT;
        failure.message = std::string("no such driver device: ") + (path ? path : "(null)") +
                          " (the parallel-port driver is " + kDevicePath + ")";
        return Fail(failure);
    }
    PortChoice choice;
    PortParameter parameter;
    if (!ChoosePortParameter(choice, parameter, failure)) {
        return Fail(failure);
    }
    return OpenBackend(parameter);
}

int OpenNamed(const char* port) {
    Failure failure;
    PortParameter parameter;
    const std::string name = port != nullptr ? port : "";
    if (!ParsePortName(name, NameOrigin(name), parameter, failure)) {
        return Fail(failure);
    }
    return OpenBackend(parameter);
}

void WatchForInterrupt(const std::atomic<int>* flag) {
    gInterruptFlag.store(flag);
}

int ioctl(int fd, unsigned long request, void* record, [[maybe_unused]] size_t length) {
    if (static_cast<unsigned>(fd) >= static_cast<unsigned>(kDescriptorLimit)) {
        errno = EBADF;
        return -1;
    }
    Port* port = gSessions[fd].load(std::memory_order_acquire);
    if (port == nullptr) {
        errno = EBADF;
        return -1;
    }
    if (record == nullptr) {
        errno = EFAULT;
        return -1;
    }
    auto* driverRecord = static_cast<Record*>(record);
    const uint32_t offset = driverRecord->address - kPortBase;
    if (offset >= kRegisterCount) {
        errno = EINVAL;
        return -1;
    }
    const auto reg = static_cast<Register>(offset);
    switch (request) {
        case kReadRegister:
            return port->Read(reg, driverRecord->data);
        case kWriteRegister:
            return port->Write(reg, driverRecord->data);
        default:
            errno = EINVAL;
            return -1;
    }
}

int close(int fd) {
    if (static_cast<unsigned>(fd) >= static_cast<unsigned>(kDescriptorLimit)) {
        errno = EBADF;
        return -1;
    }
    std::lock_guard lock(gOpenCloseMutex);
    std::unique_ptr<Port> port(gSessions[fd].exchange(nullptr, std::memory_order_acq_rel));
    if (!port) {
        errno = EBADF;
        return -1;
    }
    Failure failure;
    if (port->Close(failure) < 0) {
        return Fail(failure);
    }
    return 0;
}

const char* LastError() {
    return gLastError.c_str();
}

}  // namespace portdriver
