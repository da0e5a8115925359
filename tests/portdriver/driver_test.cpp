// The driver device itself: which paths and requests it takes, and that its descriptors are
// real ones, closed once, never leaked and never reused by mistake.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <portdriver.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "drivertesting.h"

namespace {

using namespace portdriver_testing;

// The port value is a usable one, so the path alone causes the refusal. The message has to name
// both the path that was asked for and the one the driver knows.
TEST(Driver, KnowsOnlyItsOwnPath) {
    TempDir directory;
    ScopedPortVariable port("sim:" + directory.Path().string());
    for (const char* path : {"/dev/misc/parnew2", "/dev/parport0", ""}) {
        EXPECT_EQ(portdriver::open(path, 0x82), -1) << path;
        EXPECT_EQ(errno, ENOENT);
        const std::string message = portdriver::LastError();
        EXPECT_NE(message.find(std::string("device: ") + path), std::string::npos) << message;
        EXPECT_NE(message.find(portdriver::kDevicePath), std::string::npos) << message;
    }
}

// The refusal comes at open, before there is a descriptor, and the message quotes the bad value
// along with a form that is accepted.
TEST(Driver, RefusesAPortValueItDoesNotKnow) {
    ScopedPortVariable port("parport");
    EXPECT_EQ(portdriver::open(portdriver::kDevicePath, 0x82), -1);
    EXPECT_EQ(errno, EINVAL);
    const std::string message = portdriver::LastError();
    EXPECT_NE(message.find("DRAVLET_PORT=\"parport\""), std::string::npos) << message;
    EXPECT_NE(message.find("sim:DIR"), std::string::npos) << message;
}

// One request the driver must turn down; the name becomes the test's suffix.
struct BadRequest {
    const char* name;
    unsigned long request;
    uint32_t address;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const BadRequest& value, std::ostream* out) {
    *out << value.name;
}

class DriverRequest : public testing::TestWithParam<BadRequest> {};

// The log is expected to hold the open and the close but no line for the request, and the wire
// file to stay empty, so a refusal that still touched a register would show up.
TEST_P(DriverRequest, IsRefusedWithEinvalAndReachesNoRegister) {
    TempDir directory;
    ScopedPortVariable port("sim:" + directory.Path().string() + ",requests");
    {
        // The inner block closes the device before the log is read; without it the "close" line
        // would be missing.
        OpenDevice device;
        uint8_t data = 0x55;
        EXPECT_EQ(Request(device.Descriptor(), GetParam().request, GetParam().address, data), -1);
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_EQ(ReadText(directory.File("requests.log")), "open\nclose\n");
    EXPECT_EQ(ReadBytes(directory.File("wire.bin")), Bytes{});
}

// The first two addresses lie just outside the range kData to kControl, one on each side. The last
// two cases use valid addresses, so there only the request number can be at fault.
INSTANTIATE_TEST_SUITE_P(
    Requests, DriverRequest,
    testing::Values(BadRequest{"below_data", portdriver::kWriteRegister, kData - 1},
                    BadRequest{"above_control", portdriver::kWriteRegister, kControl + 1},
                    BadRequest{"second_port", portdriver::kReadRegister, 0x278},
                    BadRequest{"address_zero", portdriver::kReadRegister, 0},
                    BadRequest{"unknown_request", 0, kControl},
                    BadRequest{"request_113", 113, kStatus}),
    [](const auto& test) { return test.param.name; });

TEST(Driver, RefusesAMissingRecord) {
    TempDir directory;
    ScopedPortVariable port("sim:" + directory.Path().string());
    OpenDevice device;
    // Descriptor and request are both valid here, which leaves the null record as the only reason
    // for EFAULT.
    EXPECT_EQ(portdriver::ioctl(device.Descriptor(), portdriver::kReadRegister, nullptr, 0), -1);
    EXPECT_EQ(errno, EFAULT);
}

TEST(Driver, GivesEbadfAfterCloseAndDoesNothing) {
    TempDir directory;
    ScopedPortVariable port("sim:" + directory.Path().string());
    const int fd = portdriver::open(portdriver::kDevicePath, 0x82);
    ASSERT_GE(fd, 0) << portdriver::LastError();
    // F_GETFD asks the system itself and changes nothing, so this checks the descriptor
    // independently of the driver's own records.
    EXPECT_GE(fcntl(fd, F_GETFD), 0) << "a real descriptor while open";
    EXPECT_EQ(portdriver::close(fd), 0);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "closed by the driver's close";
    uint8_t data = 0x44;
    EXPECT_EQ(Request(fd, portdriver::kWriteRegister, kData, data), -1);
    EXPECT_EQ(errno, EBADF);
    // A second close must fail as well: by then the number could belong to another file of the
    // process.
    EXPECT_EQ(portdriver::close(fd), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(ReadBytes(directory.File("wire.bin")), Bytes{});
}

// Descriptors the driver did not hand out are not its to use or to close.
TEST(Driver, LeavesOtherDescriptorsAlone) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // An open descriptor from elsewhere, one that is never valid, and 1048576, a number far above
    // those in use here.
    for (int fd : {pipeEnds[0], -1, 1 << 20}) {
        uint8_t data = 0;
        EXPECT_EQ(Request(fd, portdriver::kReadRegister, kStatus, data), -1) << fd;
        EXPECT_EQ(errno, EBADF);
        EXPECT_EQ(portdriver::close(fd), -1) << fd;
        EXPECT_EQ(errno, EBADF);
    }
    EXPECT_GE(fcntl(pipeEnds[0], F_GETFD), 0) << "still open";
    // Plain close() is the system's, which is the right one for a pipe; portdriver::close() has
    // just refused this descriptor.
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

// Sessions on several descriptors at once each keep their own state.
TEST(Driver, KeepsSessionsApart) {
    TempDir first, second;
    std::unique_ptr<OpenDevice> a, b;
    {
        // The port value is set only while the device is opened. The requests below run after both
        // scopes have ended, so each session must have kept what it was opened with.
        ScopedPortVariable port("sim:" + first.Path().string());
        a = std::make_unique<OpenDevice>();
    }
    {
        ScopedPortVariable port("sim:" + second.Path().string() + ",dead");
        b = std::make_unique<OpenDevice>();
    }
    EXPECT_NE(a->Descriptor(), b->Descriptor());
    a->Send(0x01);
    b->Send(0x02);
    // The status values tell the sessions apart: after one byte each, the plain one reads 0x80 and
    // the one opened with "dead" reads 0x00. Both bytes still reach their own wire file.
    EXPECT_EQ(a->Read(kStatus), 0x80);
    EXPECT_EQ(b->Read(kStatus), 0x00);
    // Both devices are closed before their wire files are read.
    a.reset();
    b.reset();
    EXPECT_EQ(ReadBytes(first.File("wire.bin")), Bytes{0x01});
    EXPECT_EQ(ReadBytes(second.File("wire.bin")), Bytes{0x02});
}

TEST(Driver, LeaksNoDescriptor) {
    TempDir directory;
    const int before = CountOpenDescriptors();
    // Each round makes one open that succeeds and two that fail. A path that lost one descriptor
    // per round would leave the count 50 higher.
    for (int round = 0; round < 50; ++round) {
        {
            ScopedPortVariable port("sim:" + directory.Path().string());
            OpenDevice device;
            device.Send(0x10);
        }
        {
            // The directory was never created, so open has to fail and give back whatever it had
            // taken up to then.
            ScopedPortVariable port("sim:" + directory.Path().string() + "/missing");
            EXPECT_EQ(portdriver::open(portdriver::kDevicePath, 0x82), -1);
        }
        {
            ScopedPortVariable port("io:");
            EXPECT_EQ(portdriver::open(portdriver::kDevicePath, 0x82), -1);
        }
    }
    EXPECT_EQ(CountOpenDescriptors(), before);
}

}  // namespace
