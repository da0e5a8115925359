// The x86 port I/O backend against a recording fake of ioperm/in/out: the registers at the base
// DRAVLET_PORT gives, the control register read once at the open and then kept, only the bases of
// the system's parallel ports taken, and what the user is told when access is denied.
#include "ioport.h"

#include <gtest/gtest.h>
#include <portdriver.h>

#include <cerrno>
#include <string>
#include <vector>

#include "drivertesting.h"
#include "fake_system.h"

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

// The system has parallel ports at 0x278 (on the board) and 0xd010 (on a PCIe card).
class IoPort : public testing::Test {
protected:
    void SetUp() override {
        FakeIo::gCalls.clear();
        FakeIo::gIopermError = 0;
        portdriver::UseIoSystem(&kFake);
        fSystem.AddParport({.number = 0, .base = 0x278, .high = 0x678});
        fSystem.AddParport({.number = 1, .base = 0xD010, .high = 0xD000});
    }
    void TearDown() override { portdriver::UseIoSystem(nullptr); }

    testsupport::FakeSystem fSystem;
};

TEST_F(IoPort, ReachesTheRegistersAtItsBase) {
    ScopedPortVariable port("io:0x278");
    const int before = CountOpenDescriptors();
    {
        OpenDevice device;
        EXPECT_EQ(device.Read(kStatus), 0x79);
        EXPECT_EQ(device.Read(kControl), 0x7A) << "the value read at the open";
        device.Write(kControl, 0x0D);
        device.Write(kData, 0xD5);
        EXPECT_EQ(device.Read(kControl), 0x0D) << "the value written";
    }
    // The control register is read once, at the open; its reads are answered from then on
    // without a port access.
    EXPECT_EQ(FakeIo::gCalls, (std::vector<std::string>{"ioperm 632 3 1", "in 634", "in 633",
                                                        "out 634 13", "out 632 213"}));
    EXPECT_EQ(CountOpenDescriptors(), before);
}

// In/out reach whatever lies at an address: a base where the system lists no parallel port is
// refused before any access is asked for, and the message names the bases there are. A port's own
// base-addr names its base where /proc/ioports lists more than one range for it (a card's second
// range may lie below its base); /proc/ioports alone, where that is all there is, gives the lowest.
struct BaseCase {
    const char* name;
    std::vector<std::string> ioports;  // lines of the tree's /proc/ioports
    std::vector<testsupport::FakeParport> ports;
    const char* port;
    bool taken;
    const char* said;  // part of the refusal
};

void PrintTo(const BaseCase& value, std::ostream* out) {
    *out << value.name;
}

class IoBase : public testing::TestWithParam<BaseCase> {
protected:
    void SetUp() override {
        FakeIo::gCalls.clear();
        FakeIo::gIopermError = 0;
        portdriver::UseIoSystem(&kFake);
    }
    void TearDown() override { portdriver::UseIoSystem(nullptr); }
};

TEST_P(IoBase, IsTakenOnlyWhereTheSystemListsAParallelPort) {
    testsupport::FakeSystem system;
    for (const std::string& line : GetParam().ioports) {
        system.AddIoportsLine(line);
    }
    for (const testsupport::FakeParport& port : GetParam().ports) {
        system.AddParport(port);
    }
    ScopedPortVariable port(GetParam().port);
    const int fd = portdriver::open(portdriver::kDevicePath, 0x82);
    if (GetParam().taken) {
        ASSERT_GE(fd, 0) << portdriver::LastError();
        EXPECT_EQ(portdriver::close(fd), 0);
        return;
    }
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(errno, ENXIO);
    EXPECT_EQ(FakeIo::gCalls, std::vector<std::string>{}) << "access was asked for";
    const std::string message = portdriver::LastError();
    EXPECT_NE(message.find(GetParam().said), std::string::npos) << message;
}

const std::vector<std::string> kBoardAndSerial = {"0000-0cf7 : PCI Bus 0000:00",
                                                  "  03f8-03ff : serial", "  0278-027a : parport0",
                                                  "  0678-067a : parport0"};
const std::vector<testsupport::FakeParport> kBoardAndCard = {
    {.number = 0, .base = 0x378, .high = 0x778}, {.number = 1, .base = 0xD010, .high = 0xD000}};

INSTANTIATE_TEST_SUITE_P(
    Bases, IoBase,
    testing::Values(
        BaseCase{"listed_port", kBoardAndSerial, {}, "io:0x278", true, ""},
        BaseCase{"second_range_of_a_port",
                 kBoardAndSerial,
                 {},
                 "io:0x678",
                 false,
                 "no parallel port at I/O base 0x678: the system lists parallel ports at 0x278 "
                 "only"},
        BaseCase{"a_serial_port", kBoardAndSerial, {}, "io:0x3f8", false, "at 0x278 only"},
        BaseCase{"card_base", {}, kBoardAndCard, "io:0xD010", true, ""},
        BaseCase{"card_range_below_its_base",
                 {},
                 kBoardAndCard,
                 "io:0xd000",
                 false,
                 "the system lists parallel ports at 0x378, 0xd010 only"},
        BaseCase{"nothing_listed_first_port", {}, {}, "io:0x3BC", true, ""},
        BaseCase{"nothing_listed_elsewhere",
                 {"  03f8-03ff : serial"},
                 {},
                 "io:0xd010",
                 false,
                 "the system lists no parallel port, so only the PC's own bases 0x378, 0x278, "
                 "0x3bc are taken"},
        BaseCase{"addresses_hidden_from_the_user",
                 {"  0000-0000 : parport0"},
                 {},
                 "io:0x278",
                 true,
                 ""}),
    [](const auto& test) { return test.param.name; });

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
