// bench-port-accesses: what a byte of a whole 1 Mbit upload (16 blocks) costs at the port, through
// the real ppdev and io backends on a fake port that answers ready at once: system calls on ppdev
// (open, ioctl, close), port accesses on io (in, out).
//
// The floor is three a byte: the status read that finds the copier ready, the data write and the
// write of the strobe. The baseline, measured in this same run on the same fake port, is the
// minimal program that sends the same bytes doing only that (and opens and closes the port once);
// the program makes its four driver requests a byte as ever, the backends answer the control read
// from what was last written.
#include <Entry.h>
#include <portdriver.h>

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "headless_panel.h"
#include "ioport.h"
#include "ppdevport.h"

namespace {

constexpr int kBlocks = 16;  // 1 Mbit
constexpr uint8_t kReady = 0x80;
constexpr uint16_t kBase = 0x378;
constexpr double kFloor = 3.0;

// The fake port: what it was asked, and the bytes it latched at each change of the strobe.
struct FakePort {
    long calls = 0;  // ppdev: system calls; io: in and out
    long latched = 0;
    uint8_t control = 0x0C;

    void Control(uint8_t value) {
        latched += ((value ^ control) & 1) != 0 ? 1 : 0;
        control = value;
    }
};
FakePort gPort;

int PpdevOpen(const char*, int) {
    ++gPort.calls;
    return ::open("/dev/null", O_RDWR | O_CLOEXEC);
}
int PpdevIoctl(int, unsigned long request, void* argument) {
    ++gPort.calls;
    auto* byte = static_cast<unsigned char*>(argument);
    if (request == PPRSTATUS) {
        *byte = kReady;
    } else if (request == PPRCONTROL) {
        *byte = gPort.control;
    } else if (request == PPWCONTROL) {
        gPort.Control(*byte);
    }
    return 0;
}
int PpdevClose(int descriptor) {
    ++gPort.calls;
    return ::close(descriptor);
}
constexpr portdriver::PpdevSystem kPpdev{PpdevOpen, PpdevIoctl, PpdevClose};

int IoPermission(unsigned long, unsigned long, int) {
    return 0;  // a system call, but no port access
}
uint8_t IoIn(uint16_t address) {
    ++gPort.calls;
    return address == kBase + 2 ? gPort.control : kReady;
}
void IoOut(uint16_t address, uint8_t value) {
    ++gPort.calls;
    if (address == kBase + 2) {
        gPort.Control(value);
    }
}
constexpr portdriver::IoSystem kIo{IoPermission, IoIn, IoOut};

void WriteImage(const std::string& path) {
    std::vector<char> image(512 + kBlocks * 8192u);
    for (size_t i = 512; i < image.size(); ++i) {
        image[i] = static_cast<char>(i * 131 + (i >> 9));
    }
    image[0] = kBlocks;
    std::ofstream(path, std::ios::binary).write(image.data(), static_cast<long>(image.size()));
}

// The program's Transfer, its countdown lines thrown away.
FakePort Upload(const std::string& image) {
    gPort = FakePort{};
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(null, STDOUT_FILENO);
    close(null);
    int result;
    {
        HeadlessPanel panel;
        get_ref_for_path(image.c_str(), &panel.View().imageref);
        panel.View().StartTransfer();
        std::fflush(stdout);
        result = panel.View().link.Result();
    }
    dup2(saved, STDOUT_FILENO);
    close(saved);
    if (result != kLinkDone) {
        std::fprintf(stderr, "bench-port-accesses: the upload did not go through (%d)\n", result);
        std::exit(1);
    }
    return gPort;
}

// The same bytes sent doing only what cannot be left out, straight on the fake port.
long PpdevBaseline(long bytes) {
    gPort = FakePort{};
    const int fd = PpdevOpen("/dev/parport0", O_RDWR);
    PpdevIoctl(fd, PPCLAIM, nullptr);
    for (long byte = 0; byte < bytes; ++byte) {
        unsigned char value = 0;
        PpdevIoctl(fd, PPRSTATUS, &value);
        value = static_cast<unsigned char>(byte);
        PpdevIoctl(fd, PPWDATA, &value);
        value = static_cast<unsigned char>(gPort.control ^ 1);
        PpdevIoctl(fd, PPWCONTROL, &value);
    }
    PpdevIoctl(fd, PPRELEASE, nullptr);
    PpdevClose(fd);
    return gPort.calls;
}

long IoBaseline(long bytes) {
    gPort = FakePort{};
    for (long byte = 0; byte < bytes; ++byte) {
        IoIn(kBase + 1);
        IoOut(kBase, static_cast<uint8_t>(byte));
        IoOut(kBase + 2, gPort.control ^ 1);
    }
    return gPort.calls;
}

bool Report(const char* backend, const char* what, const FakePort& program, long baseline) {
    const double bytes = static_cast<double>(program.latched);
    const double perByte = program.calls / bytes;
    const double baselinePerByte = baseline / bytes;
    std::printf(
        "  %-6s %-14s %9ld for %ld bytes: %.3f a byte (floor %.3f; baseline %.3f; ratio "
        "%.3f)\n",
        backend, what, program.calls, program.latched, perByte, kFloor, baselinePerByte,
        perByte / baselinePerByte);
    return perByte < kFloor + 0.0005;
}

}  // namespace

int main() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("dravlet-bench-ports-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string image = (folder / "GAME.SWC").string();
    WriteImage(image);
    // No parallel port listed in an empty system root: io takes the PC's first port's base.
    setenv("DRAVLET_SYSROOT", folder.c_str(), 1);
    portdriver::UsePpdevSystem(&kPpdev);
    portdriver::UseIoSystem(&kIo);

    setenv("DRAVLET_PORT", "ppdev:/dev/parport0", 1);
    const FakePort ppdev = Upload(image);
    setenv("DRAVLET_PORT", "io:0x378", 1);
    const FakePort io = Upload(image);
    std::filesystem::remove_all(folder);

    std::printf(
        "bench-port-accesses: a 1 Mbit upload (%d blocks) through the real backends on a "
        "fake port that answers ready\n",
        kBlocks);
    const bool ppdevAtFloor = Report("ppdev", "system calls", ppdev, PpdevBaseline(ppdev.latched));
    const bool ioAtFloor = Report("io", "port accesses", io, IoBaseline(io.latched));
    return ppdevAtFloor && ioAtFloor ? 0 : 1;
}
