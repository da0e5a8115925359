// A whole Transfer through the ppdev and io backends on fake ports that latch the data lines at
// each change of the strobe, as the copier does: the wire is the simulated copier's byte for byte
// although the backends answer the control register's reads from what was written to it, and each
// byte costs three accesses of the port.
#include <Entry.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <map>
#include <string>

#include "bare_image.h"
#include "fake_system.h"
#include "headless_panel.h"
#include "ioport.h"
#include "port_variable.h"
#include "ppdevport.h"
#include "recording_backend.h"
#include "simcopier.h"
#include "stdoutcapture.h"

namespace {

using copiertest::CopierFile;
using copiertest::SimCopier;
using copiertest::TempDir;
using wire::Bytes;

constexpr uint8_t kReady = 0x80;
constexpr uint8_t kControlAtOpen = 0x0C;

// The copier at the end of the cable: ready at once, the data lines latched at every change of
// the strobe (control bit 0). Accesses counts each access by its kind.
struct LatchingPort {
    static inline uint8_t gData = 0;
    static inline uint8_t gControl = kControlAtOpen;
    static inline Bytes gWire;
    static inline std::map<std::string, int> gAccesses;

    static void Reset() {
        gData = 0;
        gControl = kControlAtOpen;
        gWire.clear();
        gAccesses.clear();
    }
    static void WriteControl(uint8_t value) {
        if (((value ^ gControl) & 1) != 0) {
            gWire.push_back(gData);
        }
        gControl = value;
    }
};

int PpdevOpen(const char*, int) {
    return ::open("/dev/null", O_RDWR | O_CLOEXEC);
}
int PpdevIoctl(int, unsigned long request, void* argument) {
    auto* byte = static_cast<unsigned char*>(argument);
    switch (request) {
        case PPRSTATUS:
            ++LatchingPort::gAccesses["status read"];
            *byte = kReady;
            break;
        case PPRCONTROL:
            ++LatchingPort::gAccesses["control read"];
            *byte = LatchingPort::gControl;
            break;
        case PPWDATA:
            ++LatchingPort::gAccesses["data write"];
            LatchingPort::gData = *byte;
            break;
        case PPWCONTROL:
            ++LatchingPort::gAccesses["control write"];
            LatchingPort::WriteControl(*byte);
            break;
        default:
            break;  // the claim and the release
    }
    return 0;
}
int PpdevClose(int descriptor) {
    return ::close(descriptor);
}
constexpr portdriver::PpdevSystem kPpdev{PpdevOpen, PpdevIoctl, PpdevClose};

constexpr uint16_t kBase = 0x378;
int IoPermission(unsigned long, unsigned long, int) {
    return 0;
}
uint8_t IoIn(uint16_t address) {
    if (address == kBase + 2) {
        ++LatchingPort::gAccesses["control read"];
        return LatchingPort::gControl;
    }
    ++LatchingPort::gAccesses["status read"];
    return kReady;
}
void IoOut(uint16_t address, uint8_t value) {
    if (address == kBase) {
        ++LatchingPort::gAccesses["data write"];
        LatchingPort::gData = value;
    } else {
        ++LatchingPort::gAccesses["control write"];
        LatchingPort::WriteControl(value);
    }
}
constexpr portdriver::IoSystem kIo{IoPermission, IoIn, IoOut};

Bytes TransferOn(const std::string& image) {
    testsupport::RecordingBackend backend;
    HeadlessPanel panel;
    EXPECT_EQ(get_ref_for_path(image.c_str(), &panel.View().imageref), B_OK);
    StdoutCapture output;
    output.Start();
    panel.Transfer();
    output.Stop();
    EXPECT_EQ(panel.View().link.Result(), kLinkDone);
    return LatchingPort::gWire;
}

class BackendWire : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        LatchingPort::Reset();
        portdriver::UsePpdevSystem(&kPpdev);
        portdriver::UseIoSystem(&kIo);
    }
    void TearDown() override {
        portdriver::UsePpdevSystem(nullptr);
        portdriver::UseIoSystem(nullptr);
    }
    testsupport::FakeSystem fSystem;  // with no parallel port listed, io takes 0x378
};

TEST_P(BackendWire, IsTheSimulatedCopiersAndCostsThreeAccessesAByte) {
    TempDir images;
    const std::string image = images.File("GAME.SWC");
    copiertest::WriteBytes(image, CopierFile(3, 0x0C));
    Bytes simulated;
    {
        SimCopier copier("");
        TransferOn(image);
        simulated = copier.Wire();
    }
    ASSERT_GT(simulated.size(), 3u * 8192);

    testsupport::ScopedPortVariable port(GetParam());
    const Bytes sent = TransferOn(image);
    EXPECT_TRUE(sent == simulated) << "the wire differs from the simulated copier's";
    // Every byte but the closing bare strobe toggle went out through the handshake: one status
    // read, one data write, one control write; the control register was read once, at the open.
    const int handshakes = static_cast<int>(sent.size()) - 1;
    EXPECT_EQ(LatchingPort::gAccesses,
              (std::map<std::string, int>{{"status read", handshakes},
                                          {"data write", handshakes},
                                          {"control write", handshakes + 1},
                                          {"control read", 1}}));
}

INSTANTIATE_TEST_SUITE_P(
    Backends, BackendWire, testing::Values("ppdev:/dev/parport0", "io:0x378"),
    [](const auto& test) {
        return std::string(test.param).substr(0, std::string(test.param).find(':'));
    });

}  // namespace
