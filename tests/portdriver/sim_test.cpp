// The simulated copier behind the driver device: its ready line, what it latches, what it decodes
// and the files each session leaves in its directory.
#include <gtest/gtest.h>
#include <portdriver.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "drivertesting.h"

namespace {

using namespace portdriver_testing;

Bytes StatusReadings(OpenDevice& device, int n) {
    Bytes readings;
    for (int i = 0; i < n; ++i) {
        readings.push_back(device.Read(kStatus));
    }
    return readings;
}

Bytes Repeat(uint8_t byte, size_t n) {
    return Bytes(n, byte);
}

struct Readiness {
    const char* name;
    const char* options;
    Bytes afterOpen;    // the first status readings of a session
    Bytes afterStrobe;  // the readings after the next strobe change
};

void PrintTo(const Readiness& readiness, std::ostream* out) {
    *out << readiness.options;
}

class SimReadiness : public testing::TestWithParam<Readiness> {};

TEST_P(SimReadiness, ShowsTheReadyBitAfterItsBusyReadings) {
    TempDir directory;
    ScopedPortVariable port("sim:" + directory.Path().string() + GetParam().options);
    OpenDevice device;
    EXPECT_EQ(StatusReadings(device, static_cast<int>(GetParam().afterOpen.size())),
              GetParam().afterOpen);
    device.Send(0x42);
    EXPECT_EQ(StatusReadings(device, static_cast<int>(GetParam().afterStrobe.size())),
              GetParam().afterStrobe);
}

INSTANTIATE_TEST_SUITE_P(
    Options, SimReadiness,
    testing::Values(
        Readiness{"default", "", {0x80, 0x80}, {0x80, 0x80}},
        Readiness{"busy0", ",busy=0", {0x80}, {0x80}},
        Readiness{"busy1", ",busy=1", {0x00, 0x80, 0x80}, {0x00, 0x80}},
        Readiness{"busy3", ",busy=3", {0x00, 0x00, 0x00, 0x80, 0x80}, {0x00, 0x00, 0x00, 0x80}},
        Readiness{"busy8192", ",busy=8192", Concat({Repeat(0x00, 8192), {0x80, 0x80}}),
                  Concat({Repeat(0x00, 8192), {0x80}})},
        Readiness{"dead", ",dead", Repeat(0x00, 20000), Repeat(0x00, 20000)},
        Readiness{"dead_wins_over_busy", ",busy=2,dead", Repeat(0x00, 100), Repeat(0x00, 100)},
        // The one byte sent between the two series of readings is the last the copier takes.
        Readiness{
            "dead_after_one_byte", ",busy=1,dead-after=1", {0x00, 0x80, 0x80}, Repeat(0x00, 20000)},
        Readiness{"dead_after_no_byte", ",dead-after=0", Repeat(0x00, 100), Repeat(0x00, 100)},
        Readiness{"dead_after_two_bytes", ",dead-after=2", {0x80, 0x80}, {0x80, 0x80}}),
    [](const auto& test) { return test.param.name; });

// The data lines are taken at every change of control bit 0, and only then.
TEST(Sim, LatchesTheDataLinesAtEveryStrobeChange) {
    TempDir directory;
    ScopedPortVariable port("sim:" + directory.Path().string() + ",busy=1");
    {
        OpenDevice device;
        EXPECT_EQ(device.Read(kControl), 0x0C);
        device.Write(kData, 0x11);
        device.Write(kControl, 0x0D);  // latches 11
        device.Write(kControl, 0x0C);  // a bare toggle latches 11 again
        device.Write(kData, 0x22);
        device.Write(kData, 0x33);
        EXPECT_EQ(StatusReadings(device, 2), (Bytes{0x00, 0x80}));
        device.Write(kControl, 0x0C);  // no change of bit 0
        device.Write(kControl, 0x08);  // other bits change, bit 0 does not
        EXPECT_EQ(device.Read(kStatus), 0x80) << "no strobe, so the copier stays ready";
        EXPECT_EQ(device.Read(kControl), 0x08);
        device.Write(kControl, 0x09);  // latches 33, the last data byte
        EXPECT_EQ(device.Read(kData), 0x33);
    }
    EXPECT_EQ(ReadBytes(directory.File("wire.bin")), (Bytes{0x11, 0x11, 0x33}));
}

TEST(Sim, WritesTheBanksAndTheLastHeaderItReceived) {
    TempDir directory;
    ScopedPortVariable port("sim:" + directory.Path().string());
    const Bytes header1 = Pattern(512, 1), header2 = Pattern(512, 2);
    const Bytes block0 = Pattern(8192, 3), block2 = Pattern(8192, 4);
    const Bytes wire = Concat(
        {MemoryWrite(0xC008, {0}), BankSelect(0), MemoryWrite(0x0400, header1), BankSelect(2),
         MemoryWrite(0x8000, block2), BankSelect(0), MemoryWrite(0x8000, block0), BankSelect(0),
         MemoryWrite(0x0400, header2), Frame(6, 5, 3, 0, 0)});
    {
        OpenDevice device;
        device.Send(wire);
    }
    EXPECT_EQ(ReadBytes(directory.File("wire.bin")), wire);
    EXPECT_EQ(ReadBytes(directory.File("memory.bin")), Concat({block0, Bytes(8192, 0), block2}));
    EXPECT_EQ(ReadBytes(directory.File("header.bin")), header2);
}

TEST(Sim, LogsEveryRequestItServed) {
    TempDir directory;
    ScopedPortVariable port("sim:" + directory.Path().string() + ",requests,busy=1");
    {
        OpenDevice device;
        device.Read(kStatus);
        device.Read(kStatus);
        device.Write(kData, 0xD5);
        device.Write(kControl, device.Read(kControl) ^ 1);
        device.Read(kData);
        device.Write(kStatus, 0x12);
        uint8_t unused = 0;
        EXPECT_EQ(Request(device.Descriptor(), portdriver::kWriteRegister, kControl + 1, unused),
                  -1);
        EXPECT_EQ(Request(device.Descriptor(), 120, kData, unused), -1);
    }
    EXPECT_EQ(ReadText(directory.File("requests.log")),
              "open\n"
              "r 0x379 0x00\n"
              "r 0x379 0x80\n"
              "w 0x378 0xd5\n"
              "r 0x37a 0x0c\n"
              "w 0x37a 0x0d\n"
              "r 0x378 0xd5\n"
              "w 0x379 0x12\n"
              "close\n");
}

TEST(Sim, LogsNoRequestsUnlessAsked) {
    TempDir directory;
    ScopedPortVariable port("sim:" + directory.Path().string());
    {
        OpenDevice device;
        device.Send(0x01);
    }
    EXPECT_FALSE(std::filesystem::exists(directory.File("requests.log")));
    EXPECT_EQ(ReadBytes(directory.File("wire.bin")), Bytes{0x01});
}

// Each open meets a copier in its starting state, and each close writes that session alone.
TEST(Sim, StartsAFreshSessionAtEveryOpen) {
    TempDir directory;
    ScopedPortVariable port("sim:" + directory.Path().string() + ",requests,busy=1");
    {
        OpenDevice device;
        device.Send(Concat({BankSelect(1), MemoryWrite(0x8000, {9}), MemoryWrite(0x0400, {8})}));
        EXPECT_EQ(device.Read(kControl), 0x0D) << "an odd number of bytes leaves the strobe high";
    }
    {
        OpenDevice device;
        EXPECT_EQ(device.Read(kStatus), 0x00);
        EXPECT_EQ(device.Read(kControl), 0x0C);
        device.Send(
            MemoryWrite(0x8000, {5}));  // bank 0: the bank select of the last session is gone
    }
    EXPECT_EQ(ReadBytes(directory.File("wire.bin")), MemoryWrite(0x8000, {5}));
    Bytes bank0(8192, 0);
    bank0[0] = 5;
    EXPECT_EQ(ReadBytes(directory.File("memory.bin")), bank0);
    EXPECT_EQ(ReadBytes(directory.File("header.bin")), Bytes{});
    const std::string log = ReadText(directory.File("requests.log"));
    EXPECT_TRUE(log.starts_with("open\nr 0x379 0x00\nr 0x37a 0x0c\n")) << log;
}

TEST(Sim, WritesEmptyFilesForASessionWithoutBytes) {
    TempDir directory;
    ScopedPortVariable port("sim:" + directory.Path().string() + ",requests");
    {
        OpenDevice device;
    }
    for (const char* name : {"wire.bin", "memory.bin", "header.bin"}) {
        EXPECT_EQ(ReadBytes(directory.File(name)), Bytes{}) << name;
    }
    EXPECT_EQ(ReadText(directory.File("requests.log")), "open\nclose\n");
}

// Long sessions, beyond the sizes in which the recording grows and its files are written.
TEST(Sim, RecordsLongSessionsWhole) {
    TempDir directory;
    ScopedPortVariable port("sim:" + directory.Path().string() + ",requests");
    const Bytes wire = Pattern(150'000, 9);
    std::string expectedLog = "open\n";
    {
        OpenDevice device;
        uint8_t control = 0x0C;
        char line[64];
        for (uint8_t byte : wire) {
            EXPECT_EQ(device.Read(kStatus), 0x80);
            device.Write(kData, byte);
            EXPECT_EQ(device.Read(kControl), control);
            device.Write(kControl, control ^= 1);
            snprintf(line, sizeof line,
                     "r 0x379 0x80\nw 0x378 0x%02x\nr 0x37a 0x%02x\nw 0x37a 0x%02x\n", byte,
                     control ^ 1, control);
            expectedLog += line;
        }
    }
    expectedLog += "close\n";
    EXPECT_EQ(ReadBytes(directory.File("wire.bin")), wire);
    const std::string log = ReadText(directory.File("requests.log"));
    EXPECT_TRUE(log == expectedLog)
        << "requests.log differs; its size " << log.size() << ", expected " << expectedLog.size();
}

TEST(Sim, LatchesMoreThanAMegabyte) {
    TempDir directory;
    ScopedPortVariable port("sim:" + directory.Path().string());
    const Bytes wire = Pattern(1'300'000, 5);
    {
        OpenDevice device;
        device.Send(wire);
    }
    EXPECT_EQ(ReadBytes(directory.File("wire.bin")), wire);
}

struct BadDirectory {
    const char* name;
    const char* subpath;  // within a fresh directory; "file" is a plain file there
    int error;
};

void PrintTo(const BadDirectory& value, std::ostream* out) {
    *out << value.name;
}

class SimDirectory : public testing::TestWithParam<BadDirectory> {};

TEST_P(SimDirectory, IsRefusedAtOpenWithItsName) {
    TempDir directory;
    ASSERT_TRUE(std::ofstream(directory.File("file")));
    const std::string path = directory.Path().string() + "/" + GetParam().subpath;
    ScopedPortVariable port("sim:" + path);
    const int before = CountOpenDescriptors();
    EXPECT_EQ(portdriver::open(portdriver::kDevicePath, 0x82), -1);
    EXPECT_EQ(errno, GetParam().error);
    EXPECT_NE(std::string(portdriver::LastError()).find(path), std::string::npos)
        << portdriver::LastError();
    EXPECT_EQ(CountOpenDescriptors(), before);
}

INSTANTIATE_TEST_SUITE_P(Directories, SimDirectory,
                         testing::Values(BadDirectory{"missing", "missing", ENOENT},
                                         BadDirectory{"not_a_directory", "file", ENOTDIR},
                                         BadDirectory{"below_a_file", "file/out", ENOTDIR}),
                         [](const auto& test) { return test.param.name; });

// The directory goes away during the session: the close says so, and still lets the descriptor go.
TEST(Sim, ReportsFilesItCannotWriteAtClose) {
    TempDir parent;
    const std::string path = parent.Path().string() + "/out";
    ASSERT_TRUE(std::filesystem::create_directory(path));
    ScopedPortVariable port("sim:" + path);
    const int before = CountOpenDescriptors();
    const int fd = portdriver::open(portdriver::kDevicePath, 0x82);
    ASSERT_GE(fd, 0) << portdriver::LastError();
    std::filesystem::remove(path);
    EXPECT_EQ(portdriver::close(fd), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_NE(std::string(portdriver::LastError()).find(path + "/wire.bin"), std::string::npos)
        << portdriver::LastError();
    EXPECT_EQ(CountOpenDescriptors(), before);
    EXPECT_EQ(portdriver::close(fd), -1);
    EXPECT_EQ(errno, EBADF);
}

}  // namespace

// Two sessions in one directory would mix their files: the second waits for the first, a bounded
// time, and is refused with a message if the first does not end.
TEST(Sim, RefusesASecondSessionInItsDirectoryWhileTheFirstRuns) {
    TempDir directory;
    ScopedPortVariable port("sim:" + directory.Path().string());
    OpenDevice first;
    const int before = CountOpenDescriptors();
    EXPECT_EQ(portdriver::open(portdriver::kDevicePath, 0x82), -1);
    EXPECT_EQ(errno, EBUSY);
    EXPECT_NE(std::string(portdriver::LastError()).find(directory.Path().string() + " is in use"),
              std::string::npos)
        << portdriver::LastError();
    EXPECT_EQ(CountOpenDescriptors(), before);
}

TEST(Sim, LetsTheWaitingSessionInOnceTheFirstEnds) {
    TempDir directory;
    ScopedPortVariable port("sim:" + directory.Path().string());
    auto first = std::make_unique<OpenDevice>();
    first->Send(Bytes{0x11, 0x22});
    std::future<int> second = std::async(
        std::launch::async, [] { return portdriver::open(portdriver::kDevicePath, 0x82); });
    first.reset();
    const int fd = second.get();
    ASSERT_GE(fd, 0) << portdriver::LastError();
    EXPECT_EQ(ReadBytes(directory.File("wire.bin")), (Bytes{0x11, 0x22}));
    EXPECT_EQ(portdriver::close(fd), 0) << portdriver::LastError();
    EXPECT_EQ(ReadBytes(directory.File("wire.bin")), Bytes{});
}

// Whatever stands under a file's name is replaced, not written through: a link's target keeps
// its bytes, and a FIFO is not opened (which would wait for a reader for good).
TEST(Sim, ReplacesLinksAndFifosUnderItsFileNames) {
    TempDir directory, elsewhere;
    const std::string target = elsewhere.File("precious");
    ASSERT_TRUE(std::ofstream(target) << "precious");
    std::filesystem::create_symlink(target, directory.File("header.bin"));
    std::filesystem::create_symlink(elsewhere.File("new"), directory.File("memory.bin"));
    ASSERT_EQ(mkfifo(directory.File("wire.bin").c_str(), 0644), 0);
    ScopedPortVariable port("sim:" + directory.Path().string());
    {
        OpenDevice device;
        device.Send(Bytes{0x42});
    }
    EXPECT_EQ(ReadText(target), "precious");
    EXPECT_FALSE(std::filesystem::exists(elsewhere.File("new")));
    for (const char* name : {"wire.bin", "memory.bin", "header.bin"}) {
        EXPECT_TRUE(
            std::filesystem::is_regular_file(std::filesystem::symlink_status(directory.File(name))))
            << name;
    }
    EXPECT_EQ(ReadBytes(directory.File("wire.bin")), Bytes{0x42});
    // Nothing of the session is left beside its files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.Path().string()), {}), 3);
}

// A full file system under the directory: the close names the file that did not fit and why,
// and leaves no part of that file behind. The small file system is a tmpfs mounted in a child
// process of its own user and mount namespace; where the system allows no such namespace, the test
// is skipped.
TEST(Sim, ReportsAFullFileSystemAtClose) {
    TempDir directory;
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const std::string path = directory.Path().string();
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        auto say = [&](const std::string& text, int status) {
            (void)!write(report[1], text.data(), text.size());
            _exit(status);
        };
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        // Files can be made only by a user the namespace maps: this one, as its root.
        auto writeFile = [](const char* name, const std::string& text) {
            std::ofstream out(name);
            out << text;
            return static_cast<bool>(out.flush());
        };
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
            !writeFile("/proc/self/setgroups", "deny") ||
            !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") ||
            mount("none", path.c_str(), "tmpfs", 0, "size=64k") != 0) {
            say(std::string("no small file system: ") + std::strerror(errno), 77);
        }
        setenv("DRAVLET_PORT", ("sim:" + path).c_str(), 1);
        const int fd = portdriver::open(portdriver::kDevicePath, 0x82);
        if (fd < 0) {
            say(portdriver::LastError(), 1);
        }
        for (int i = 0; i < 200'000; ++i) {  // three times what the file system holds
            uint8_t control = 0;
            Request(fd, portdriver::kWriteRegister, kData, control);
            Request(fd, portdriver::kReadRegister, kControl, control);
            control ^= 1;
            Request(fd, portdriver::kWriteRegister, kControl, control);
        }
        const int closed = portdriver::close(fd);
        const int error = errno;
        std::string text = portdriver::LastError();
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            left.push_back(entry.path().filename().string());
        }
        std::sort(left.begin(), left.end());
        for (const std::string& name : left) {
            text += "\nleft: " + name;
        }
        say(text, closed == -1 && error == ENOSPC ? 0 : 1);
    }
    close(report[1]);
    std::string said;
    char buffer[512];
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<size_t>(got));
    }
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << said;
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << said;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    // The small files fit; of wire.bin, nothing is left.
    EXPECT_EQ(said, "simulated copier: cannot write " + path +
                        "/wire.bin: No space left on device\nleft: header.bin\nleft: memory.bin");
}
