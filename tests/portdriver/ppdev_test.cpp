// The ppdev backend against a recording fake of its system calls (there is no parallel port here):
// the port claimed (exclusively where it can be) at open and released at close, each register on
// its own ppdev request but the control register, which is read once at the open and then kept.
#include "ppdevport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/ppdev.h>
#include <portdriver.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "drivertesting.h"
#include "fake_system.h"

namespace {

using namespace portdriver_testing;

struct Call {
    std::string what;  // "open", "ioctl" or "close"
    unsigned long request = 0;
    int value = -1;  // the byte written, or the byte handed back for a read; -1 for none
    bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << call.what << " 0x" << std::hex << call.request << " " << std::dec << call.value;
}

// The fake port: registers with distinct values, errors to hand out on request.
struct FakePpdev {
    static inline std::vector<Call> gCalls;
    static inline std::string gOpenedPath;
    static inline int gOpenedFlags = 0;
    static inline int gOpenError = 0;
    static inline unsigned long gFailingRequest = 0;  // this request fails with gFailingError
    static inline int gFailingError = 0;
    static inline int gDescriptor = -1;
    // Another driver is registered on the port: the kernel refuses a claim after PPEXCL.
    static inline bool gShared = false;
    static inline bool gExclusiveAsked = false;

    static int Open(const char* path, int flags) {
        gCalls.push_back({"open"});
        gOpenedPath = path;
        gOpenedFlags = flags;
        gExclusiveAsked = false;
        if (gOpenError != 0) {
            errno = gOpenError;
            return -1;
        }
        gDescriptor = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        return gDescriptor;
    }
    static int Ioctl(int fd, unsigned long request, void* argument) {
        EXPECT_EQ(fd, gDescriptor);
        auto* byte = static_cast<unsigned char*>(argument);
        int value = -1;
        if (request == PPRDATA || request == PPRSTATUS || request == PPRCONTROL) {
            *byte = request == PPRDATA ? 0x21 : request == PPRSTATUS ? 0x87 : 0x0E;
            value = *byte;
        } else if (request == PPWDATA || request == PPWCONTROL) {
            value = *byte;
        }
        gCalls.push_back({"ioctl", request, value});
        gExclusiveAsked = gExclusiveAsked || request == PPEXCL;
        if (request == PPCLAIM && gShared && gExclusiveAsked) {
            errno = ENXIO;
            return -1;
        }
        if (gFailingRequest == request) {
            errno = gFailingError;
            return -1;
        }
        return 0;
    }
    static int Close(int fd) {
        EXPECT_EQ(fd, gDescriptor);
        gCalls.push_back({"close"});
        return ::close(fd);
    }
};

constexpr portdriver::PpdevSystem kFake{FakePpdev::Open, FakePpdev::Ioctl, FakePpdev::Close};

class Ppdev : public testing::Test {
protected:
    void SetUp() override {
        FakePpdev::gCalls.clear();
        FakePpdev::gOpenError = FakePpdev::gFailingError = 0;
        FakePpdev::gFailingRequest = 0;
        FakePpdev::gShared = false;
        portdriver::UsePpdevSystem(&kFake);
    }
    void TearDown() override { portdriver::UsePpdevSystem(nullptr); }
};

const Call kOpened{"open"};
const Call kExclusive{"ioctl", PPEXCL};
const Call kClaim{"ioctl", PPCLAIM};
const Call kControlRead{"ioctl", PPRCONTROL, 0x0E};
const Call kRelease{"ioctl", PPRELEASE};
const Call kClosed{"close"};

TEST_F(Ppdev, ClaimsExclusivelyAtOpenAndReleasesAtClose) {
    ScopedPortVariable port(nullptr);
    TempDir noSetting;
    testsupport::ScopedVariable configuration("XDG_CONFIG_HOME", noSetting.Path().string());
    const int before = CountOpenDescriptors();
    OpenDevice device;
    EXPECT_EQ(device.Descriptor(), FakePpdev::gDescriptor);
    EXPECT_EQ(FakePpdev::gOpenedPath, "/dev/parport0");
    EXPECT_EQ(FakePpdev::gOpenedFlags, O_RDWR | O_CLOEXEC);
    EXPECT_EQ(FakePpdev::gCalls, (std::vector<Call>{kOpened, kExclusive, kClaim, kControlRead}));
    device.Close();
    EXPECT_EQ(FakePpdev::gCalls,
              (std::vector<Call>{kOpened, kExclusive, kClaim, kControlRead, kRelease, kClosed}));
    EXPECT_EQ(CountOpenDescriptors(), before);
}

// A port lp is registered on cannot be had exclusively: it is claimed shared on a fresh
// descriptor, and the user is told once which driver shares it and how to end that.
TEST_F(Ppdev, ClaimsAPortSharedWithLpSharedAndSaysSoOnce) {
    testsupport::FakeSystem system;
    system.AddParport({.number = 2});
    system.Register(2, "lp");
    ScopedPortVariable port("ppdev:/dev/parport2");
    FakePpdev::gShared = true;
    testing::internal::CaptureStderr();
    {
        OpenDevice device;
        EXPECT_EQ(FakePpdev::gCalls, (std::vector<Call>{kOpened, kExclusive, kClaim, kClosed,
                                                        kOpened, kClaim, kControlRead}));
    }
    {
        OpenDevice again;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("note: /dev/parport2 is shared with lp, registered on the same port"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("unloading lp (sudo modprobe -r lp) gives Dravlet exclusive use"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("note:"), said.rfind("note:")) << "said more than once: " << said;
}

// The strobe's read of the control register is answered from what was last written to it (or
// read at the open): a byte costs three system calls, not four.
TEST_F(Ppdev, AnswersControlReadsFromTheValueWritten) {
    ScopedPortVariable port("ppdev:/dev/parport0");
    OpenDevice device;
    EXPECT_EQ(device.Read(kControl), 0x0E) << "the value read at the open";
    device.Write(kControl, 0x0D);
    FakePpdev::gCalls.clear();
    EXPECT_EQ(device.Read(kControl), 0x0D);
    EXPECT_EQ(device.Read(kControl), 0x0D);
    EXPECT_EQ(FakePpdev::gCalls, std::vector<Call>{}) << "the device was asked";
    // A write the port refused leaves the register, and what is kept of it, as it was.
    FakePpdev::gFailingRequest = PPWCONTROL;
    FakePpdev::gFailingError = EIO;
    uint8_t value = 0x0C;
    EXPECT_EQ(Request(device.Descriptor(), portdriver::kWriteRegister, kControl, value), -1);
    FakePpdev::gFailingRequest = 0;
    EXPECT_EQ(device.Read(kControl), 0x0D);
}

// A port that cannot be released: the close says so, and still lets the descriptor go.
TEST_F(Ppdev, ReportsAReleaseThatFailsAtClose) {
    ScopedPortVariable port("ppdev:/dev/parport1");
    const int before = CountOpenDescriptors();
    const int fd = portdriver::open(portdriver::kDevicePath, 0x82);
    ASSERT_GE(fd, 0) << portdriver::LastError();
    FakePpdev::gFailingRequest = PPRELEASE;
    FakePpdev::gFailingError = EIO;
    EXPECT_EQ(portdriver::close(fd), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(std::string(portdriver::LastError()),
              "cannot release parallel port /dev/parport1: Input/output error");
    EXPECT_EQ(FakePpdev::gCalls.back(), kClosed);
    EXPECT_EQ(CountOpenDescriptors(), before);
}

struct Mapping {
    const char* name;
    unsigned long request;  // the driver's request
    uint32_t address;
    uint8_t written;             // for a write
    std::vector<Call> expected;  // the ppdev calls it makes
    int read = -1;               // for a read, what the driver hands back
};

void PrintTo(const Mapping& value, std::ostream* out) {
    *out << value.name;
}

class PpdevMapping : public Ppdev, public testing::WithParamInterface<Mapping> {};

TEST_P(PpdevMapping, SendsEachRegisterOnItsOwnRequest) {
    ScopedPortVariable port("ppdev:/dev/parport3");
    OpenDevice device;
    FakePpdev::gCalls.clear();
    uint8_t data = GetParam().written;
    ASSERT_EQ(Request(device.Descriptor(), GetParam().request, GetParam().address, data), 0);
    EXPECT_EQ(FakePpdev::gCalls, GetParam().expected);
    if (GetParam().read >= 0) {
        EXPECT_EQ(data, GetParam().read);
    }
    EXPECT_EQ(FakePpdev::gOpenedPath, "/dev/parport3");
}

INSTANTIATE_TEST_SUITE_P(
    Registers, PpdevMapping,
    testing::Values(
        Mapping{"write_data", portdriver::kWriteRegister, kData, 0xD5, {{"ioctl", PPWDATA, 0xD5}}},
        Mapping{"write_control",
                portdriver::kWriteRegister,
                kControl,
                0x0D,
                {{"ioctl", PPWCONTROL, 0x0D}}},
        Mapping{"write_status_is_ignored", portdriver::kWriteRegister, kStatus, 0x12, {}},
        Mapping{"read_status",
                portdriver::kReadRegister,
                kStatus,
                0,
                {{"ioctl", PPRSTATUS, 0x87}},
                0x87},
        Mapping{
            "read_control_as_read_at_the_open", portdriver::kReadRegister, kControl, 0, {}, 0x0E},
        Mapping{
            "read_data", portdriver::kReadRegister, kData, 0, {{"ioctl", PPRDATA, 0x21}}, 0x21}),
    [](const auto& test) { return test.param.name; });

TEST_F(Ppdev, PassesAFailedRequestOn) {
    ScopedPortVariable port("ppdev:/dev/parport0");
    OpenDevice device;
    FakePpdev::gFailingRequest = PPRSTATUS;
    FakePpdev::gFailingError = EIO;
    uint8_t data = 0;
    EXPECT_EQ(Request(device.Descriptor(), portdriver::kReadRegister, kStatus, data), -1);
    EXPECT_EQ(errno, EIO);
}

struct OpenFailure {
    const char* name;
    int openError;
    int claimError;
    std::vector<const char*> said;  // parts of the message
    std::vector<Call> calls;
};

void PrintTo(const OpenFailure& value, std::ostream* out) {
    *out << value.name;
}

class PpdevOpenFailure : public Ppdev, public testing::WithParamInterface<OpenFailure> {};

TEST_P(PpdevOpenFailure, NamesTheDeviceAndWhatToDo) {
    ScopedPortVariable port("ppdev:/dev/parport7");
    FakePpdev::gOpenError = GetParam().openError;
    FakePpdev::gFailingRequest = GetParam().claimError != 0 ? PPCLAIM : 0;
    FakePpdev::gFailingError = GetParam().claimError;
    const int before = CountOpenDescriptors();
    EXPECT_EQ(portdriver::open(portdriver::kDevicePath, 0x82), -1);
    EXPECT_EQ(errno, GetParam().openError != 0 ? GetParam().openError : GetParam().claimError);
    const std::string message = portdriver::LastError();
    for (const char* part : GetParam().said) {
        EXPECT_NE(message.find(part), std::string::npos) << part << " missing in: " << message;
    }
    EXPECT_EQ(FakePpdev::gCalls, GetParam().calls);
    EXPECT_EQ(CountOpenDescriptors(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, PpdevOpenFailure,
    testing::Values(
        OpenFailure{"permission",
                    EACCES,
                    0,
                    {"cannot open parallel port /dev/parport7: Permission denied", "group lp",
                     "sudo usermod -aG lp $USER", "log in again"},
                    {kOpened}},
        OpenFailure{"no_device",
                    ENOENT,
                    0,
                    {"/dev/parport7: No such file or directory", "no such port", "modprobe ppdev"},
                    {kOpened}},
        OpenFailure{
            "no_port_behind_device", ENXIO, 0, {"/dev/parport7", "no such port"}, {kOpened}},
        OpenFailure{"claimed_elsewhere",
                    0,
                    EBUSY,
                    {"cannot claim parallel port /dev/parport7", "another program"},
                    {kOpened, kExclusive, kClaim, kClosed, kOpened, kClaim, kClosed}},
        OpenFailure{"not_a_ppdev_device",
                    0,
                    ENOTTY,
                    {"cannot claim parallel port /dev/parport7"},
                    {kOpened, kExclusive, kClaim, kClosed}}),
    [](const auto& test) { return test.param.name; });

}  // namespace
