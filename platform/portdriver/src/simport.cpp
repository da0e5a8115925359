#include "simport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "filedescriptor.h"
#include "framedecoder.h"
#include "simrecord.h"

namespace portdriver {
namespace {

constexpr uint8_t kReady = 0x80;     // status bit 7: the copier takes the next byte
constexpr uint8_t kNotReady = 0x00;  // no other status line is simulated
constexpr uint8_t kControlAtStart = 0x0C;
constexpr uint8_t kStrobe = 0x01;
constexpr uint64_t kNeverDead = UINT64_MAX;
constexpr std::chrono::seconds kLockPatience{5};
constexpr std::chrono::milliseconds kLockPoll{10};

// Everything here is memory work: the files are written at close.
class SimPort final : public Port {
public:
    SimPort(int directory, const SimParameter& parameter)
        : Port(directory),
          fDirectoryName(parameter.directory),
          fBusyReadings(parameter.busyReadings),
          fDead(parameter.dead),
          fDeadAfter(parameter.deadAfterBytes.value_or(kNeverDead)),
          fBusyLeft(parameter.busyReadings),
          fDecoder(fRecord.memory) {
        fRecord.recordRequests = parameter.recordRequests;
    }

    int Read(Register reg, uint8_t& value) override {
        switch (reg) {
            case Register::kData:
                value = fData;
                break;
            case Register::kStatus:
                value = StatusReading();
                break;
            case Register::kControl:
                value = fControl;
                break;
        }
        Record(false, reg, value);
        return 0;
    }

    int Write(Register reg, uint8_t value) override {
        switch (reg) {
            case Register::kData:
                fData = value;
                break;
            case Register::kStatus:
                break;  // read-only, as on the port
            case Register::kControl: {
                const bool strobe = ((value ^ fControl) & kStrobe) != 0;
                fControl = value;
                if (strobe) {
                    Latch();
                }
                break;
            }
        }
        Record(true, reg, value);
        return 0;
    }

    int Close(Failure& failure) override {
        int result = WriteSimFiles(Descriptor(), fDirectoryName, fRecord, failure);
        if (result == 0 && fRecord.Truncated()) {
            failure.error = EFBIG;
            failure.message = "simulated copier: the session was too long to record whole; " +
                              std::string("its files in ") + fDirectoryName + " end early";
            result = -1;
        }
        if (::close(Descriptor()) < 0 && result == 0) {
            failure.error = errno;
            failure.message =
                "simulated copier: cannot close " + fDirectoryName + ": " + std::strerror(errno);
            result = -1;
        }
        return result;
    }

private:
    uint8_t StatusReading() {
        if (fDead || fLatched >= fDeadAfter) {
            return kNotReady;
        }
        if (fBusyLeft > 0) {
            --fBusyLeft;
            return kNotReady;
        }
        return kReady;
    }

    // The copier takes the data lines at every change of the strobe and is busy with the byte.
    // Kept out of line, like Record, so that the other requests stay a few instructions long.
    [[gnu::noinline]] void Latch() {
        fRecord.wire.Append(fData);
        fDecoder.Feed(fData);
        ++fLatched;
        fBusyLeft = fBusyReadings;
    }

    void Record(bool write, Register reg, uint8_t value) {
        if (fRecord.recordRequests) {
            RecordRequest(write, reg, value);
        }
    }
    [[gnu::noinline]] void RecordRequest(bool write, Register reg, uint8_t value) {
        fRecord.requests.Append(SimRecord::Request(write, reg, value));
    }

    std::string fDirectoryName;
    uint32_t fBusyReadings;
    bool fDead;
    uint64_t fDeadAfter;  // latched bytes after which the copier no longer shows ready
    uint64_t fLatched = 0;
    uint32_t fBusyLeft;
    uint8_t fData = 0;
    uint8_t fControl = kControlAtStart;
    SimRecord fRecord;
    FrameDecoder fDecoder;
};

// Two sessions recording into one directory at once would mix their files: a session holds a lock
// on the directory from its open to the end of its close (closing the descriptor lets it go), and
// the next one waits for it a bounded time, or until the program is interrupted. Returns false
// with errno set (EWOULDBLOCK: in use; EINTR: interrupted).
bool LockDirectory(int directory) {
    const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
    while (::flock(directory, LOCK_EX | LOCK_NB) < 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        if (OpenInterrupted()) {
            errno = EINTR;
            return false;
        }
        std::this_thread::sleep_for(kLockPoll);
    }
    return true;
}

std::string LockFailure(const std::string& name, int error) {
    switch (error) {
        case EWOULDBLOCK:
            return "simulated copier: directory " + name +
                   " is in use by another session, which did not end within " +
                   std::to_string(kLockPatience.count()) + " seconds; try again when it is done";
        case EINTR:
            return "simulated copier: the wait for directory " + name +
                   ", in use by another session, was interrupted";
        default:
            return "simulated copier: directory " + name +
                   " cannot be locked for the session: " + std::strerror(error);
    }
}

}  // namespace

int OpenSimDirectory(const std::string& name, Failure& failure) {
    FileDescriptor directory(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.IsOpen() || ::faccessat(directory.Get(), ".", W_OK | X_OK, AT_EACCESS) < 0) {
        const int error = errno;
        failure.error = error;
        failure.message = "simulated copier: cannot use directory " + name +
                          " for its files: " + std::strerror(error) +
                          (error == ENOENT ? " (create it first)" : "");
        return -1;
    }
    return directory.Release();
}

std::unique_ptr<Port> OpenSim(const SimParameter& parameter, Failure& failure) {
    const std::string& name = parameter.directory;
    // The directory's descriptor stands for the session and is where the files go at close.
    FileDescriptor directory(OpenSimDirectory(name, failure));
    if (!directory.IsOpen()) {
        return nullptr;
    }
    if (!LockDirectory(directory.Get())) {
        const int error = errno;
        failure.message = LockFailure(name, error);
        failure.error = error == EWOULDBLOCK ? EBUSY : error;
        return nullptr;
    }
    return std::make_unique<SimPort>(directory.Release(), parameter);
}

}  // namespace portdriver
