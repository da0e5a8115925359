// Transfer on real Qt widgets to the simulated copier: the labels, the countdown in the window's
// title and the bytes on the wire; during a long upload the window stays live, its buttons
// disabled, and the presses made meanwhile are dropped.
#include <gtest/gtest.h>

#include <QString>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "gui_ticks.h"
#include "patch_maker.h"
#include "program_on_qt.h"
#include "qt_test_support.h"
#include "swcview.h"
#include "swcwindow.h"
#include "wire.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using e2e::Bytes;
using e2e::Labels;

constexpr off_t kBlock = 8192;

// A headered 8 Mbit image whose copier header asks for the first blocks only; each block starts
// with its own mark, so a block sent twice, or out of order, shows on the wire.
std::string WriteImage(const fs::path& directory, const char* name, int blocks) {
    fixture::Image image(8 * fixture::kMbit + fixture::kCopierHeader);
    image.Byte(0, static_cast<std::uint8_t>(blocks))
        .Header(fixture::kHeaderedLoRomHeader, {.title = "SUPER TEST",
                                                .sizeExponent = 10,
                                                .country = 2,
                                                .maker = 0x08,
                                                .mapByte = 0x20,
                                                .resetVector = 0x8000});
    for (int block = 0; block < blocks; ++block) {
        image.Bytes(fixture::kCopierHeader + block * kBlock + 16, "BLOCK " + std::to_string(block));
    }
    return image.WriteTo(directory, name);
}

const Labels kImageLabels = {"Super Magicom (SMC)",
                             "SUPER TEST",
                             "8 Mbit",
                             "1.0",
                             "Europe, Australia, Oceania and Asia",
                             "Capcom",
                             "0 Kbit",
                             "No",
                             "No"};

// What the copier must receive for a one-part image: the start write, the header, each block
// into its bank, then the closing sub-commands and the strobe toggle.
Bytes ExpectedWire(const Bytes& file, int blocks) {
    const std::uint8_t* header = file.data();
    wire::Builder wire;
    wire.WriteByte(0xC008, 0).Bank(0).Write(0x0400, header, 512);
    for (int bank = 0; bank < blocks; ++bank) {
        wire.WriteByte(0xC010, 0).Bank(static_cast<std::uint16_t>(bank));
        wire.Write(0x8000, file.data() + fixture::kCopierHeader + bank * kBlock, kBlock);
    }
    wire.Bank(0).Sub(5, static_cast<std::uint8_t>(blocks), 0, 0).Sub(1, header[2], 0, 0);
    return wire.StrobeToggle().Get();
}

std::vector<QString> Countdown(int blocks) {
    std::vector<QString> titles{"Dravlet"};
    for (int left = blocks; left > 0; --left) {
        titles.push_back(QString::asprintf("Sending: %3d", left));
    }
    titles.push_back(QString::asprintf("Sent %d blocks", blocks));
    return titles;
}

class TransferOnQt : public e2e::ProgramOnQt {
protected:
    // A copier that keeps its ready line low for this many readings after every byte: an upload
    // of kLongBlocks blocks then takes seconds, as on a real port. The handshake gives up after
    // 8193 readings, so this stays well below that. Under the thread sanitizer every reading costs
    // some ten times more, so fewer give the same seconds, well inside the test's patience on a
    // loaded machine.
#if defined(__SANITIZE_THREAD__)
    static constexpr int kBusyReadings = 600;
#else
    static constexpr int kBusyReadings = 6000;
#endif
    static constexpr int kLongBlocks = 12;

    // On the script's thread, with the transfer started: waits until the title counts down
    // while the upload still runs (the copier records its session when the port is closed).
    void ExpectCountdownDuringTheUpload() {
        EXPECT_TRUE(kit_qt_test::WaitFor([&] { return Title().startsWith("Sending: "); }))
            << "the title did not count down";
        EXPECT_FALSE(fs::exists(copier.Path() / "wire.bin"))
            << "the upload ended before its progress showed; it is too short for this test";
    }
};

TEST_F(TransferOnQt, TransferAndAChoiceIdentifyUploadAndCountDownInTheTitle) {
    constexpr int kBlocks = 4;
    const std::string path = WriteImage(files.Path(), "game.swc", kBlocks);
    Run([&] {
        Press("button1");
        Choose(path);
        Settle();
        EXPECT_EQ(ValueLabels(), kImageLabels);
        EXPECT_EQ(Titles(), Countdown(kBlocks)) << "every step shows, then how the upload ended";
        const Bytes file = testsupport::ReadBytes(path);
        EXPECT_EQ(CopierFile("wire.bin"), ExpectedWire(file, kBlocks));
        EXPECT_EQ(CopierFile("header.bin"), Bytes(file.begin(), file.begin() + 512));
        EXPECT_FALSE(DialogVisible());
    });
}

// The image and its patch chosen together in the dialog (typed as the dialog takes several
// names): the patched image is shown and sent, and nothing is written.
TEST_F(TransferOnQt, AnImageChosenWithItsPatchGoesUpPatched) {
    constexpr int kBlocks = 4;
    const std::string path = WriteImage(files.Path(), "game.swc", kBlocks);
    const Bytes file = testsupport::ReadBytes(path);
    Bytes patched = file;
    const std::string mark = "PATCHED";
    std::copy(mark.begin(), mark.end(), patched.begin() + fixture::kCopierHeader + kBlock + 16);
    const Bytes data(file.begin() + fixture::kCopierHeader, file.end());
    const Bytes target(patched.begin() + fixture::kCopierHeader, patched.end());
    const std::string patch = (files.Path() / "FIX.BPS").string();
    testsupport::WriteBytes(patch, patchtest::WholeTargetBps(data, target));
    Run([&] {
        Press("button1");
        Choose("\"" + path + "\" \"" + patch + "\"");
        Settle();
        EXPECT_EQ(ValueLabels(), kImageLabels);
        EXPECT_EQ(Titles(), Countdown(kBlocks));
        EXPECT_EQ(CopierFile("wire.bin"), ExpectedWire(patched, kBlocks));
        EXPECT_EQ(testsupport::ReadBytes(path), file) << "the image was changed";
    });
}

TEST_F(TransferOnQt, DuringALongUploadToABusyCopierTheGuiThreadStaysResponsive) {
    UseCopier("busy=" + std::to_string(kBusyReadings));
    const std::string path = WriteImage(files.Path(), "game.swc", kLongBlocks);
    Run([&] {
        kit_qt_test::GuiTicks latency;
        Press("button1");
        Choose(path);
        const auto start = Clock::now();
        kit_qt_test::OnGui([&] { latency.Start(); });
        ExpectCountdownDuringTheUpload();
        Settle();
        const auto took = Clock::now() - start;
        kit_qt_test::OnGui([&] { latency.Stop(); });

        EXPECT_GT(took, std::chrono::seconds(1)) << "too short an upload to show a stall";
        EXPECT_LT(latency.LongestGap(), std::chrono::milliseconds(250))
            << "the GUI thread stalled during the upload";
        EXPECT_EQ(Titles(), Countdown(kLongBlocks));
        EXPECT_EQ(CopierFile("wire.bin"), ExpectedWire(testsupport::ReadBytes(path), kLongBlocks));
    });
}

TEST_F(TransferOnQt, PressesDuringAnUploadAreDroppedAndTheButtonsComeBackAfterIt) {
    // No request log: a long upload to a busy copier makes hundreds of millions of requests.
    UseCopier("busy=" + std::to_string(kBusyReadings));
    const std::string uploaded = WriteImage(files.Path(), "game.swc", kLongBlocks);
    Run([&] {
        Press("button1");
        Choose(uploaded);
        ExpectCountdownDuringTheUpload();
        EXPECT_TRUE(kit_qt_test::WaitFor([&] { return ButtonsEnabled() == kNoneEnabled; }))
            << "the buttons stayed live during the upload";
        Press("button3");  // Unlock
        Press("button2");  // Information
        // A press that reached the window's queue all the same, as one made the moment before
        // the buttons showed disabled does.
        const BMessage unlock(kUnlockCommand);
        ASSERT_EQ(window->PostMessage(&unlock, panel), B_OK);
        EXPECT_TRUE(e2e::WaitLong([&] { return fs::exists(copier.Path() / "wire.bin"); }))
            << "the upload did not end";
        Settle();

        EXPECT_EQ(CopierFile("wire.bin"),
                  ExpectedWire(testsupport::ReadBytes(uploaded), kLongBlocks))
            << "the copier's record holds another session than the Transfer's";
        EXPECT_FALSE(DialogVisible()) << "Information pressed during the upload ran after it";
        EXPECT_EQ(Title(), "Sent 12 blocks");
        EXPECT_EQ(ButtonsEnabled(), kAllEnabled) << "the buttons did not come back";
        // Pressed now, Unlock runs.
        Press("button3");
        Settle();
        EXPECT_EQ(CopierFile("wire.bin"), wire::Builder().Sub(0, 0, 0, 0).Get());
    });
}

}  // namespace
