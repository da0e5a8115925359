// Talks to the driver device as the program does: open, register requests, close.
#pragma once

#include <gtest/gtest.h>
#include <portdriver.h>

#include <cerrno>
#include <cstring>

#include "portdrivertesting.h"

namespace portdriver_testing {

constexpr uint32_t kData = portdriver::kPortBase;
constexpr uint32_t kStatus = portdriver::kPortBase + 1;
constexpr uint32_t kControl = portdriver::kPortBase + 2;

inline int Request(int fd, unsigned long request, uint32_t address, uint8_t& data) {
    portdriver::Record record{address, data, {}};
    const int result = portdriver::ioctl(fd, request, &record, 0);
    data = record.data;
    return result;
}

class OpenDevice {
public:
    OpenDevice() : fd_(portdriver::open(portdriver::kDevicePath, 0x82)) {
        EXPECT_GE(fd_, 0) << portdriver::LastError();
    }
    ~OpenDevice() {
        if (fd_ >= 0) {
            Close();
        }
    }
    int fd() const { return fd_; }

    uint8_t Read(uint32_t address) {
        uint8_t value = 0;
        EXPECT_EQ(Request(fd_, portdriver::kReadRegister, address, value), 0) << strerror(errno);
        return value;
    }
    void Write(uint32_t address, uint8_t value) {
        EXPECT_EQ(Request(fd_, portdriver::kWriteRegister, address, value), 0) << strerror(errno);
    }
    // A byte as the handshake puts it out, without waiting: data lines, then a strobe change.
    void Send(uint8_t byte) {
        Write(kData, byte);
        Write(kControl, Read(kControl) ^ 0x01);
    }
    void Send(const Bytes& bytes) {
        for (uint8_t byte : bytes) {
            Send(byte);
        }
    }
    void Close() {
        EXPECT_EQ(portdriver::close(fd_), 0) << portdriver::LastError();
        fd_ = -1;
    }

private:
    int fd_;
};

}  // namespace portdriver_testing
