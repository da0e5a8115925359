// bench-upload: the cost of the program's own work per byte of a whole 32 Mbit upload (512 blocks)
// to the simulated copier, ready at once.
//
// On real hardware every byte costs four register accesses of about 1 microsecond each, 4 us a
// byte. The program's own share should stay under 1% of that (40 ns a byte). The time of an
// upload to the simulated copier holds three things besides the program's work, and each is
// measured in this same run and taken out:
//   - the driver layer with the simulated copier behind it: the recorded wire is sent again by
//     driver requests alone, byte for byte in the upload's order (status read, data write, control
//     read, control write), so the copier decodes the very same frames;
//   - the pause of each progress step (60 us a block), pacing rather than work: shown both ways;
//   - nothing else: reading the image, the frames, the check bytes, the titles and the countdown
//     lines (to /dev/null) all count as the program's own.
// Each figure is the best of several rounds, so that a stray interruption does not count.
#include <OS.h>
#include <portdriver.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "headless_panel.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<unsigned char>;

constexpr int kBlocks = 512;
constexpr int kRounds = 5;
constexpr double kHardwareNsPerByte = 4 * 1000.0;  // four register accesses of about 1 us
constexpr double kGoalShare = 0.01;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteImage(const std::string& path) {
    Bytes image(512 + kBlocks * 8192u);
    uint32_t seed = 12345;
    for (size_t i = 512; i < image.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        image[i] = static_cast<unsigned char>(seed >> 24);
    }
    image[0] = kBlocks & 0xFF;
    image[1] = kBlocks >> 8;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
}

void UseSim(const std::string& directory, const char* options) {
    setenv("DRAVLET_PORT", ("sim:" + directory + "," + options).c_str(), 1);
}

// The countdown lines go to /dev/null while the upload runs; the figures go to standard output.
class QuietStdout {
public:
    QuietStdout() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

// The upload alone, between the open and the close of the port device (the close is where the
// simulated copier writes its files).
Clock::duration TimeUpload(SwcView& view, const std::string& image) {
    QuietStdout quiet;
    CopierLink& link = view.link;
    UploadPlan plan;
    if (CopierLink::PlanUpload(image.c_str(), HeaderMap::kByTheData, plan).result != kLinkDone ||
        !link.openport()) {
        std::exit(1);
    }
    const auto start = Clock::now();
    link.SfcLoad(plan, ImageToSend{.identified = true});
    const auto time = Clock::now() - start;
    link.closeport();
    return time;
}

// The same wire through the driver with nothing of the program around it.
Clock::duration TimeDriverAlone(const Bytes& wire) {
    const int fd = portdriver::open(portdriver::kDevicePath, O_RDWR | O_NONBLOCK);
    if (fd < 0) {
        std::fprintf(stderr, "bench-upload: %s\n", portdriver::LastError());
        std::exit(1);
    }
    const auto start = Clock::now();
    for (unsigned char byte : wire) {
        portdriver::Record status{portdriver::kPortBase + 1, 0, {}};
        portdriver::ioctl(fd, portdriver::kReadRegister, &status, 0);
        portdriver::Record data{portdriver::kPortBase, byte, {}};
        portdriver::ioctl(fd, portdriver::kWriteRegister, &data, 0);
        portdriver::Record control{portdriver::kPortBase + 2, 0, {}};
        portdriver::ioctl(fd, portdriver::kReadRegister, &control, 0);
        control.data ^= 0x01;
        portdriver::ioctl(fd, portdriver::kWriteRegister, &control, 0);
    }
    const auto time = Clock::now() - start;
    portdriver::close(fd);
    return time;
}

Clock::duration TimePacing() {
    const auto start = Clock::now();
    for (int block = 0; block < kBlocks; ++block) {
        snooze(60);
    }
    return Clock::now() - start;
}

}  // namespace

int main() {
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("dravlet-bench-upload-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "sim");
    const std::string image = (root / "GAME.SWC").string();
    const std::string sim = (root / "sim").string();
    WriteImage(image);

    HeadlessPanel panel;
    SwcView& view = panel.View();

    // Requests per byte, from the simulated copier's own log of one whole upload.
    UseSim(sim, "busy=0,requests");
    TimeUpload(view, image);
    const Bytes wire = ReadFile(sim + "/wire.bin");
    std::ifstream log(sim + "/requests.log");
    const long lines =
        std::count(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>(), '\n');
    const long requests = lines - 2;  // without "open" and "close"

    UseSim(sim, "busy=0");
    Clock::duration upload = Clock::duration::max(), driver = upload, pacing = upload;
    for (int round = 0; round < kRounds; ++round) {
        upload = std::min(upload, TimeUpload(view, image));
        driver = std::min(driver, TimeDriverAlone(wire));
        pacing = std::min(pacing, TimePacing());
    }
    std::filesystem::remove_all(root);

    const double bytes = static_cast<double>(wire.size());
    const double perByte = 1e9 / bytes;
    const double withPacing = (Seconds(upload) - Seconds(driver)) * perByte;
    const double withoutPacing = (Seconds(upload) - Seconds(driver) - Seconds(pacing)) * perByte;

    std::printf(
        "bench-upload: %d blocks (32 Mbit) to the simulated copier, ready at once; best "
        "of %d rounds\n",
        kBlocks, kRounds);
    std::printf("  %-36s %12.0f\n", "bytes sent", bytes);
    std::printf("  %-36s %12ld    %.3f per byte (must be 4)\n", "driver requests", requests,
                requests / bytes);
    auto line = [&](const char* what, double seconds) {
        std::printf("  %-36s %12.3f ms %8.1f ns/byte\n", what, seconds * 1e3, seconds * perByte);
    };
    line("upload, whole", Seconds(upload));
    line("driver + simulated copier alone", Seconds(driver));
    line("pacing: 512 pauses of 60 us", Seconds(pacing));
    line("hardware: 4 accesses of ~1 us a byte", bytes * kHardwareNsPerByte / 1e9);
    const double goal = kGoalShare * kHardwareNsPerByte;
    std::printf("  %-36s %12.1f ns/byte = %.3f%% of the hardware's\n",
                "program's own cost, with pacing", withPacing,
                100 * withPacing / kHardwareNsPerByte);
    std::printf(
        "  %-36s %12.1f ns/byte = %.3f%% of the hardware's: goal under %.0f%% (%.0f "
        "ns/byte) %s\n",
        "program's own cost, without pacing", withoutPacing,
        100 * withoutPacing / kHardwareNsPerByte, 100 * kGoalShare, goal,
        withoutPacing < goal ? "met" : "NOT MET");
    return requests == 4 * static_cast<long>(wire.size()) ? 0 : 1;
}
