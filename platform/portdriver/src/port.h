// One opened port behind the driver device. Each backend (ppdev, io, sim) implements this small
// table of operations; the driver layer maps a request's register address onto it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace portdriver {

// The port's three registers, by their offset from the port's base address.
enum class Register : uint8_t {
    kData = 0,
    kStatus = 1,
    kControl = 2,
};
constexpr unsigned kRegisterCount = 3;

// Why an open (or the close of a session) failed: the errno value and a sentence for the user.
struct Failure {
    int error = 0;
    std::string message;
};

class Port {
public:
    explicit Port(int descriptor) : fDescriptor(descriptor) {}
    virtual ~Port() = default;
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    // Both return 0, or -1 with errno set. They run once per driver request, so a backend keeps
    // them free of locks, allocations and (where it can) system calls.
    virtual int Read(Register reg, uint8_t& value) = 0;
    virtual int Write(Register reg, uint8_t value) = 0;

    // Ends the session: the backend finishes its work and closes the descriptor exactly once,
    // also when it fails. Returns 0, or -1 with failure filled in.
    virtual int Close(Failure& failure) = 0;

    // The real descriptor that stands for this session in the program.
    int Descriptor() const { return fDescriptor; }

private:
    int fDescriptor;
};

// Whether the flag given to WatchForInterrupt asks the open under way to stop waiting.
bool OpenInterrupted();

}  // namespace portdriver
