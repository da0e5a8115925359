// The x86 port I/O backend against a recording fake of ioperm/in/out: the registers at the base
// DRAVLET_PORT gives, and what the user is told when access is denied.
#include "ioport.h"

#include <gtest/gtest.h>
#include <portdriver.h>

#include <cerrno>
#include <string>
#include <vector>

#include "drivertesting.h"

namespace {

using namespace portdriver_testing;

struct FakeIo {
    static inline std::vector<std::string> gCalls;
    static inline int gIopermError = 0;

    static int Ioperm(unsigned long from, unsigned long count, int on) {
        gCalls.push_back("ioperm " + std::to_string(from) + " " + std::to_string(count) + " " +
                         std::to_string(on));
        if (gIopermError != 0) {
            errno = gIopermError;
            return -1;
        }
        return 0;
    }
    static uint8_t In(uint16_t address) {
        gCalls.push_back("in " + std::to_string(address));
        return static_cast<uint8_t>(address & 0xFF);
    }
    static void Out(uint16_t address, uint8_t value) {
        gCalls.push_back("out " + std::to_string(address) + " " + std::to_string(value));
    }
};

constexpr portdriver::IoSystem kFake{FakeIo::Ioperm, FakeIo::In, FakeIo::Out};

class IoPort : public testing::Test {
protected:
    void SetUp() override {
        FakeIo::gCalls.clear();
        FakeIo::gIopermError = 0;
        portdriver::UseIoSystem(&kFake);
    }
    void TearDown() override { portdriver::UseIoSystem(nullptr); }
};

TEST_F(IoPort, ReachesTheRegistersAtItsBase) {
    ScopedPortVariable port("io:0x278");
    const int before = CountOpenDescriptors();
    {
        OpenDevice device;
        EXPECT_EQ(device.Read(kStatus), 0x79);
        device.Write(kControl, 0x0D);
        device.Write(kData, 0xD5);
        EXPECT_EQ(device.Read(kControl), 0x7A);
    }
    EXPECT_EQ(FakeIo::gCalls, (std::vector<std::string>{"ioperm 632 3 1", "in 633", "out 634 13",
                                                        "out 632 213", "in 634"}));
    EXPECT_EQ(CountOpenDescriptors(), before);
}

TEST_F(IoPort, SaysWhatAccessNeedsWhenDenied) {
    ScopedPortVariable port("io:0xd010");
    FakeIo::gIopermError = EPERM;
    const int before = CountOpenDescriptors();
    EXPECT_EQ(portdriver::open(portdriver::kDevicePath, 0x82), -1);
    EXPECT_EQ(errno, EPERM);
    const std::string message = portdriver::LastError();
    for (const char* part :
         {"I/O ports 0xd010-0xd012", "Operation not permitted", "root", "CAP_SYS_RAWIO"}) {
        EXPECT_NE(message.find(part), std::string::npos) << part << " missing in: " << message;
    }
    EXPECT_EQ(CountOpenDescriptors(), before);
}

}  // namespace
