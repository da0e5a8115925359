// Talks to the driver device as the program does: open, register requests, close.
#pragma once

#include <gtest/gtest.h>
#include <portdriver.h>

#include <cerrno>
#include <cstring>

#include "portdrivertesting.h"

namespace portdriver_testing {

// Three neighbouring registers, at offsets 0, 1 and 2 from the port's base.
constexpr uint32_t kData = portdriver::kPortBase;
constexpr uint32_t kStatus = portdriver::kPortBase + 1;
constexpr uint32_t kControl = portdriver::kPortBase + 2;

// The data byte travels both ways: it is sent in the record and then overwritten with what the
// record holds after the call. The result is returned unchecked, so callers can test for failures
// and errno.
inline int Request(int fd, unsigned long request, uint32_t address, uint8_t& data) {
    portdriver::Record record{address, data, {}};
    const int result = portdriver::ioctl(fd, request, &record, 0);
    data = record.data;
    return result;
}

// Holds one open descriptor and closes it at the end of its scope. A failed open is reported as a
// test failure and leaves the descriptor negative, so the destructor skips the close.
class OpenDevice {
public:
    OpenDevice() : fDescriptor(portdriver::open(portdriver::kDevicePath, 0x82)) {
        EXPECT_GE(fDescriptor, 0) << portdriver::LastError();
    }
    ~OpenDevice() {
        if (fDescriptor >= 0) {
            Close();
        }
    }
    int Descriptor() const { return fDescriptor; }

    uint8_t Read(uint32_t address) {
        uint8_t value = 0;
        EXPECT_EQ(Request(fDescriptor, portdriver::kReadRegister, address, value), 0)
            << strerror(errno);
        return value;
    }
    void Write(uint32_t address, uint8_t value) {
        EXPECT_EQ(Request(fDescriptor, portdriver::kWriteRegister, address, value), 0)
            << strerror(errno);
    }
    // A byte as the handshake puts it out, without waiting: data lines, then a strobe change.
    void Send(uint8_t byte) {
        Write(kData, byte);
        // Flips bit 0 and keeps the other control bits, hence the read first: 0x00 becomes 0x01,
        // and the next byte turns it back to 0x00.
        Write(kControl, Read(kControl) ^ 0x01);
    }
    void Send(const Bytes& bytes) {
        for (uint8_t byte : bytes) {
            Send(byte);
        }
    }
    void Close() {
        EXPECT_EQ(portdriver::close(fDescriptor), 0) << portdriver::LastError();
        // Keeps the destructor from closing a second time after an explicit Close().
        fDescriptor = -1;
    }

private:
    int fDescriptor;
};

}  // namespace portdriver_testing
