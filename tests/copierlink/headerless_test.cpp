// The Transfer action on images without a copier header: the header the upload makes, the wire,
// the copier's memory and what the user is told; and the refusals of files it cannot send.
#include <Entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bare_image.h"
#include "headless_panel.h"
#include "recording_backend.h"
#include "simcopier.h"
#include "stdoutcapture.h"

namespace {

using copiertest::ExpectedHeader;
using copiertest::kMbitBytes;
using copiertest::SimCopier;
using copiertest::TempDir;
using wire::Bytes;

constexpr size_t kBlock = 8192;

Bytes PaddedToBlocks(Bytes image) {
    image.resize((image.size() + kBlock - 1) / kBlock * kBlock, 0);
    return image;
}

std::string Countdown(int blocks) {
    std::string lines;
    for (int left = blocks - 1; left >= 0; --left) {
        char line[16];
        std::snprintf(line, sizeof line, "%3d\n", left);
        lines += line;
    }
    return lines;
}

class TransferOfABareImage : public ::testing::Test {
protected:
    // Chooses the file at path and runs the Transfer action on it; returns what it printed.
    std::string Transfer(const std::string& path, HeaderMap headermap = HeaderMap::kIdentified) {
        EXPECT_EQ(get_ref_for_path(path.c_str(), &panel.View().imageref), B_OK) << path;
        panel.View().headermap = headermap;
        StdoutCapture output;
        output.Start();
        panel.View().StartTransfer();
        return output.Stop();
    }

    testsupport::RecordingBackend backend;
    HeadlessPanel panel;
    TempDir images;
};

struct BareCase {
    const char* name;
    size_t bytes;
    bool hirom;           // where the image keeps its internal header
    uint8_t ramExponent;  // its battery RAM: 2^n × 8 Kbit
    HeaderMap headermap;
    uint16_t blocks;          // what the header made must count...
    uint8_t mode;             // ...and its mode byte
    const char* description;  // in the console line
};

void PrintTo(const BareCase& bare, std::ostream* out) {
    *out << bare.name;
}

constexpr HeaderMap kIdentified = HeaderMap::kIdentified;

const BareCase kBareCases[] = {
    {"QuarterMbitLoRomWithoutRam", kMbitBytes / 4, false, 0, kIdentified, 4, 0x0C,
     "LoROM, no battery RAM, 4 blocks"},
    {"TwoMbitHiRomWith16Kbit", 2 * kMbitBytes, true, 1, kIdentified, 32, 0x38,
     "HiROM, 16 Kbit battery RAM, 32 blocks"},
    // The last block goes out filled with zeros past the end of the image.
    {"TwoMbitAndAKilobyteLoRomWith32Kbit", 2 * kMbitBytes + 1024, false, 2, kIdentified, 33, 0x04,
     "LoROM, 32 Kbit battery RAM, 33 blocks"},
    {"TwelveMbitHiRomWith64Kbit", 12 * kMbitBytes, true, 3, kIdentified, 192, 0x34,
     "HiROM, 64 Kbit battery RAM, 192 blocks"},
    {"ThirtyTwoMbitLoRomWith256Kbit", 32 * kMbitBytes, false, 5, kIdentified, 512, 0x00,
     "LoROM, 256 Kbit battery RAM, 512 blocks"},
    // Past 512 blocks: the bank group write of 1, then the write of 2 at the end.
    {"ThirtyTwoMbitAndABlockHiRom", 32 * kMbitBytes + kBlock, true, 0, kIdentified, 513, 0x3C,
     "HiROM, no battery RAM, 513 blocks"},
    {"HiRomImageSentAsLoRom", 4 * kMbitBytes, true, 3, HeaderMap::kLoRom, 64, 0x04,
     "LoROM, 64 Kbit battery RAM, 64 blocks"},
    {"LoRomImageSentAsHiRom", 4 * kMbitBytes, false, 0, HeaderMap::kHiRom, 64, 0x3C,
     "HiROM, no battery RAM, 64 blocks"},
};

class BareUpload : public TransferOfABareImage, public ::testing::WithParamInterface<BareCase> {};

TEST_P(BareUpload, SendsAMadeHeaderThenTheImageFromItsFirstByte) {
    const BareCase& bare = GetParam();
    const Bytes image = copiertest::BareImage(bare.bytes, bare.hirom, bare.ramExponent);
    const std::string path = images.File("GAME.SFC");
    copiertest::WriteBytes(path, image);
    SimCopier copier("");

    const std::string printed = Transfer(path, bare.headermap);

    const Bytes header = ExpectedHeader(bare.blocks, bare.mode);
    const Bytes memory = PaddedToBlocks(image);
    wire::Builder expected;
    expected.WriteByte(0xC008, 0).Bank(0).Write(0x0400, header);
    for (uint32_t bank = 0; bank < bare.blocks; ++bank) {
        expected.WriteByte(0xC010, static_cast<uint8_t>(bank / 512));
        expected.Bank(static_cast<uint16_t>(bank));
        expected.Write(0x8000, memory.data() + bank * kBlock, kBlock);
    }
    if (bare.blocks > 512) {
        expected.WriteByte(0xC010, 2);
    }
    expected.Bank(0);
    expected.Sub(5, bare.blocks & 0xFF, bare.blocks >> 8, 0).Sub(1, bare.mode, 0, 0);
    expected.StrobeToggle();

    const Bytes wire = copier.Wire();
    ASSERT_EQ(wire.size(), expected.Get().size());
    EXPECT_TRUE(wire == expected.Get())
        << "first difference at byte "
        << (std::mismatch(wire.begin(), wire.end(), expected.Get().begin()).first - wire.begin());
    EXPECT_TRUE(copier.Memory() == memory);
    EXPECT_EQ(copier.Header(), header);
    EXPECT_EQ(panel.View().link.Result(), kLinkDone);

    const std::string told =
        std::string("\nNo copier header in this image: one was made for the ") + "upload (" +
        bare.description + ").\n" + Countdown(bare.blocks);
    ASSERT_GE(printed.size(), told.size());
    EXPECT_EQ(printed.substr(printed.size() - told.size()), told);
    EXPECT_TRUE(backend.Alerts().empty());
    EXPECT_TRUE(copiertest::ReadBytes(path) == image) << "the image was changed";
}

INSTANTIATE_TEST_SUITE_P(Transfer, BareUpload, ::testing::ValuesIn(kBareCases),
                         [](const auto& info) { return info.param.name; });

// A refused image leaves no header of its own: the closing mode byte is not the one of the image
// that went up before.
TEST_F(TransferOfABareImage, RefusedEmptyImageClosesWithModeZero) {
    Bytes headered = ExpectedHeader(1, 0x1C);
    headered.resize(512 + kBlock, 0x77);
    copiertest::WriteBytes(images.File("BEFORE.SWC"), headered);
    copiertest::WriteBytes(images.File("EMPTY.SFC"), {});
    {
        SimCopier before("");
        Transfer(images.File("BEFORE.SWC"));
        ASSERT_EQ(before.Header(), ExpectedHeader(1, 0x1C));
    }
    SimCopier copier("");

    const std::string printed = Transfer(images.File("EMPTY.SFC"));

    wire::Builder expected;
    expected.WriteByte(0xC008, 0).Sub(5, 0, 0, 0).Sub(1, 0, 0, 0).StrobeToggle();
    EXPECT_TRUE(copier.Wire() == expected.Get());
    EXPECT_EQ(panel.View().link.Result(), kLinkPartRefused);
    const std::string message =
        "The image " + images.File("EMPTY.SFC") + " was not sent: it is empty.";
    EXPECT_NE(printed.find(message), std::string::npos) << printed;
    EXPECT_EQ(printed.find("No copier header in this image"), std::string::npos);
}

// A part file that ends inside its copier header would go up behind a header of zeros it never
// had; the parts before it are sent.
TEST_F(TransferOfABareImage, PartFileShorterThanItsHeaderIsRefused) {
    Bytes first = ExpectedHeader(2, 0x40 | 0x0C);
    first.resize(512 + 2 * kBlock, 0x31);
    Bytes second(300, 0x00);
    second[2] = 0x0C;
    copiertest::WriteBytes(images.File("GAME.1"), first);
    copiertest::WriteBytes(images.File("GAME.2"), second);
    SimCopier copier("");

    const std::string printed = Transfer(images.File("GAME.1"));

    wire::Builder expected;
    expected.WriteByte(0xC008, 0).Bank(0).Write(0x0400, first.data(), 512);
    for (uint16_t bank = 0; bank < 2; ++bank) {
        expected.WriteByte(0xC010, 0).Bank(bank).Write(0x8000, first.data() + 512 + bank * kBlock,
                                                       kBlock);
    }
    // The closing mode byte is the refused file's own, as for any refused part file.
    expected.Sub(5, 2, 0, 0).Sub(1, 0x0C, 0, 0).StrobeToggle();
    EXPECT_TRUE(copier.Wire() == expected.Get());
    EXPECT_EQ(panel.View().link.Result(), kLinkPartRefused);
    const std::string message = "The part file " + images.File("GAME.2") +
                                " was not sent: it holds 300 bytes, fewer than the 512 of its "
                                "copier header.\nThe transfer was ended after 2 blocks.";
    EXPECT_NE(printed.find(message), std::string::npos) << printed;
    ASSERT_FALSE(backend.Alerts().empty());
    EXPECT_EQ(backend.Alerts().back().text, message);
    EXPECT_TRUE(copiertest::ReadBytes(images.File("GAME.2")) == second);
}

}  // namespace
