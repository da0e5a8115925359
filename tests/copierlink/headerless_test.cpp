// The Transfer action on images without a copier header: the header the upload makes, the wire,
// the copier's memory and what the user is told; and the refusals of files it cannot send.
#include <Entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "bare_image.h"
#include "headless_panel.h"
#include "pattern.h"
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
    std::string Transfer(const std::string& path, HeaderMap headermap = HeaderMap::kByTheData) {
        EXPECT_EQ(get_ref_for_path(path.c_str(), &panel.View().imageref), B_OK) << path;
        panel.View().headermap = headermap;
        StdoutCapture output;
        output.Start();
        panel.Transfer();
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

constexpr HeaderMap kIdentified = HeaderMap::kByTheData;

const BareCase kBareCases[] = {
    {"QuarterMbitLoRomWithoutRam", kMbitBytes / 4, false, 0, kIdentified, 4, 0x0C,
     "LoROM, by the data; no battery RAM, 4 blocks"},
    {"TwoMbitHiRomWith16Kbit", 2 * kMbitBytes, true, 1, kIdentified, 32, 0x38,
     "HiROM, by the data; 16 Kbit battery RAM, 32 blocks"},
    // The last block goes out filled with zeros past the end of the image.
    {"TwoMbitAndAKilobyteLoRomWith32Kbit", 2 * kMbitBytes + 1024, false, 2, kIdentified, 33, 0x04,
     "LoROM, by the data; 32 Kbit battery RAM, 33 blocks"},
    {"TwelveMbitHiRomWith64Kbit", 12 * kMbitBytes, true, 3, kIdentified, 192, 0x34,
     "HiROM, by the data; 64 Kbit battery RAM, 192 blocks"},
    {"ThirtyTwoMbitLoRomWith256Kbit", 32 * kMbitBytes, false, 5, kIdentified, 512, 0x00,
     "LoROM, by the data; 256 Kbit battery RAM, 512 blocks"},
    // Past 512 blocks: the bank group write of 1, then the write of 2 at the end.
    {"ThirtyTwoMbitAndABlockHiRom", 32 * kMbitBytes + kBlock, true, 0, kIdentified, 513, 0x3C,
     "HiROM, by the data; no battery RAM, 513 blocks"},
    {"HiRomImageSentAsLoRom", 4 * kMbitBytes, true, 3, HeaderMap::kLoRom, 64, 0x04,
     "LoROM, as asked; 64 Kbit battery RAM, 64 blocks"},
    {"LoRomImageSentAsHiRom", 4 * kMbitBytes, false, 0, HeaderMap::kHiRom, 64, 0x3C,
     "HiROM, as asked; no battery RAM, 64 blocks"},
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
                         [](const auto& test) { return test.param.name; });

// The made header takes the map the data shows: a HiROM image whose checksum pair was never filled
// in, and whose LoROM place holds only padding, goes up as HiROM, and the panel reads it so too.
struct MapCase {
    const char* name;
    bool hirom;
    bool checksumPair;
    uint8_t mode;
    const char* description;
};

void PrintTo(const MapCase& mapCase, std::ostream* out) {
    *out << mapCase.name;
}

const MapCase kMapCases[] = {
    {"LoRomWithAPair", false, true, 0x0C, "LoROM, by the data; no battery RAM, 16 blocks"},
    {"LoRomWithoutAPair", false, false, 0x0C, "LoROM, by the data; no battery RAM, 16 blocks"},
    {"HiRomWithAPair", true, true, 0x3C, "HiROM, by the data; no battery RAM, 16 blocks"},
    {"HiRomWithoutAPair", true, false, 0x3C, "HiROM, by the data; no battery RAM, 16 blocks"},
};

class MadeHeaderMap : public TransferOfABareImage, public ::testing::WithParamInterface<MapCase> {};

TEST_P(MadeHeaderMap, IsTheMapTheDataShows) {
    const MapCase& mapCase = GetParam();
    Bytes image = copiertest::BareImage(kMbitBytes, mapCase.hirom, 0, 7, mapCase.checksumPair);
    if (mapCase.hirom) {
        std::fill_n(image.begin() + 0x7FC0, 64, 0);  // padding where a LoROM header would be
    }
    const std::string path = images.File("BANK.SFC");
    copiertest::WriteBytes(path, image);
    SimCopier copier("");

    const std::string printed = Transfer(path);

    EXPECT_EQ(copier.Header(), ExpectedHeader(16, mapCase.mode));
    EXPECT_EQ(panel.View().link.Result(), kLinkDone);
    EXPECT_NE(
        printed.find("one was made for the upload (" + std::string(mapCase.description) + ")."),
        std::string::npos)
        << printed;
}

INSTANTIATE_TEST_SUITE_P(Transfer, MadeHeaderMap, ::testing::ValuesIn(kMapCases),
                         [](const auto& test) { return test.param.name; });

// Data that is no game (random bytes, a program renamed .sfc, zeros) shows no internal header
// anywhere: it is refused before the port is opened, unless the user names its map.
struct NotAGameCase {
    const char* name;
    Bytes (*make)();
};

void PrintTo(const NotAGameCase& notAGame, std::ostream* out) {
    *out << notAGame.name;
}

Bytes RandomBytes() {
    return testsupport::Pattern(kMbitBytes, 99);
}

Bytes AProgram() {
    Bytes program = testsupport::Pattern(kMbitBytes / 2, 5);
    const uint8_t elf[] = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0};
    std::copy(std::begin(elf), std::end(elf), program.begin());
    return program;
}

Bytes Zeros() {
    return Bytes(kMbitBytes, 0);
}

class NotAGame : public TransferOfABareImage, public ::testing::WithParamInterface<NotAGameCase> {};

TEST_P(NotAGame, IsRefusedBeforeThePortIsOpenedUnlessItsMapIsNamed) {
    const std::string path = images.File("PROGRAM.SFC");
    const Bytes data = GetParam().make();
    copiertest::WriteBytes(path, data);
    {
        SimCopier copier("");
        const std::string printed = Transfer(path);

        EXPECT_FALSE(copier.Recorded()) << "the port was opened";
        EXPECT_EQ(panel.View().link.Result(), kLinkPartRefused);
        const std::string message = path +
                                    " does not look like a Super NES image: no internal header "
                                    "at the LoROM, HiROM or ExHiROM place.";
        EXPECT_NE(printed.find(message), std::string::npos) << printed;
        ASSERT_FALSE(backend.Alerts().empty());
        EXPECT_EQ(backend.Alerts().back().type, B_STOP_ALERT);
        EXPECT_EQ(backend.Alerts().back().text.rfind(message, 0), 0u);
    }
    SimCopier copier("");
    Transfer(path, HeaderMap::kLoRom);
    EXPECT_EQ(panel.View().link.Result(), kLinkDone);
    EXPECT_TRUE(copier.Memory() == PaddedToBlocks(data)) << "named, it goes up as it is";
    EXPECT_TRUE(copiertest::ReadBytes(path) == data);
}

INSTANTIATE_TEST_SUITE_P(Transfer, NotAGame,
                         ::testing::Values(NotAGameCase{"RandomBytes", RandomBytes},
                                           NotAGameCase{"AProgram", AProgram},
                                           NotAGameCase{"Zeros", Zeros}),
                         [](const auto& test) { return test.param.name; });

// An image the copier may not run: one that needs a chip (with its own copier header or
// without), or a bare one whose data has the ExHiROM layout.
enum class Caution { kChipBare, kChipHeadered, kExHiRom };

Bytes CautionedImage(Caution caution) {
    if (caution == Caution::kExHiRom) {
        // 48 Mbit, its header at the ExHiROM place only: a title, the map byte 0x25, the size and
        // a reset vector at 0x8000.
        Bytes image = testsupport::Pattern(48 * kMbitBytes);
        std::fill_n(image.begin() + 0x7FC0, 0x40, 0);
        std::fill_n(image.begin() + 0xFFC0, 0x40, 0);
        const std::size_t header = 0x40FFC0;
        const char title[] = "EXHIROM TEST IMAGE   ";
        std::copy_n(title, 21, image.begin() + header);
        image[header + 0x15] = 0x25;
        image[header + 0x16] = 0x00;
        image[header + 0x17] = 13;
        image[header + 0x3C] = 0x00;
        image[header + 0x3D] = 0x80;
        return image;
    }
    Bytes image = copiertest::BareImage(kMbitBytes, false, 0);
    image[0x7FC0 + 0x16] = 0x13;  // ROM and Super FX
    if (caution == Caution::kChipHeadered) {
        Bytes file = ExpectedHeader(static_cast<uint16_t>(image.size() / kBlock), 0x00);
        file.insert(file.end(), image.begin(), image.end());
        return file;
    }
    return image;
}

struct CautionCase {
    const char* name;
    Caution caution;
    int32 answer;  // the button the user presses: 0 "Cancel", 1 "Send"
    const char* warned;
};

constexpr const char* kSuperFxWarning =
    "This image needs the Super FX chip, which the copier does not have: it will only run with "
    "that chip's cartridge in the copier's slot, if at all.";
constexpr const char* kExHiRomNotice =
    "No copier header in this image: one was made for the upload (HiROM, by the data (an ExHiROM "
    "layout, which the copier may not run); the panel reads LoROM; no battery RAM, 768 blocks).";

class CautionBeforeTheUpload : public TransferOfABareImage,
                               public ::testing::WithParamInterface<CautionCase> {};

// Before anything is opened or sent, the user is told what the console says of the image and
// chooses: "Send" (the default) uploads it, "Cancel" leaves the copier untouched.
TEST_P(CautionBeforeTheUpload, AsksCancelOrSendBeforeThePortIsOpened) {
    const CautionCase& test = GetParam();
    const Bytes file = CautionedImage(test.caution);
    const std::string path = images.File("GAME.SFC");
    copiertest::WriteBytes(path, file);
    SimCopier copier("");
    backend.AnswerAlertsWith(test.answer);

    const std::string printed = Transfer(path);

    const std::vector<kit::AlertState> alerts = backend.Alerts();
    ASSERT_EQ(alerts.size(), 1u) << printed;
    EXPECT_EQ(alerts[0].text, test.warned);
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Cancel", "Send"}));
    EXPECT_EQ(alerts[0].type, B_WARNING_ALERT);
    const std::string console = "\n" + std::string(test.warned) + "\n";
    const auto warned = printed.find(console);
    ASSERT_NE(warned, std::string::npos) << printed;
    if (test.answer == 0) {
        EXPECT_EQ(panel.View().link.Result(), kLinkCancelled);
        EXPECT_FALSE(copier.Recorded()) << "the port was opened";
        EXPECT_EQ(printed.substr(warned + console.size()), "Nothing was sent to the copier.\n");
        EXPECT_TRUE(backend.Titles().empty()) << "the title counted down";
        return;
    }
    EXPECT_EQ(panel.View().link.Result(), kLinkDone);
    const std::size_t dataStart = test.caution == Caution::kChipHeadered ? 512 : 0;
    EXPECT_TRUE(copier.Memory() == PaddedToBlocks(Bytes(file.begin() + dataStart, file.end())));
    EXPECT_LT(warned, printed.find("\n  0\n")) << "the console told it before the upload";
}

INSTANTIATE_TEST_SUITE_P(
    Transfer, CautionBeforeTheUpload,
    ::testing::Values(CautionCase{"BareChipCancelled", Caution::kChipBare, 0, kSuperFxWarning},
                      CautionCase{"BareChipSent", Caution::kChipBare, 1, kSuperFxWarning},
                      CautionCase{"HeaderedChipCancelled", Caution::kChipHeadered, 0,
                                  kSuperFxWarning},
                      CautionCase{"HeaderedChipSent", Caution::kChipHeadered, 1, kSuperFxWarning},
                      CautionCase{"ExHiRomCancelled", Caution::kExHiRom, 0, kExHiRomNotice},
                      CautionCase{"ExHiRomSent", Caution::kExHiRom, 1, kExHiRomNotice}),
    [](const auto& test) { return test.param.name; });

// A chain of parts counting more blocks, all told, than one copier header can: the count the
// closing command carries would wrap, so nothing goes.
TEST_F(TransferOfABareImage, ChainOfMoreThan65535BlocksSendsNothing) {
    const std::string first = copiertest::WriteChainOfMoreThan65535Blocks(images.Path().string());
    SimCopier copier("");

    const std::string printed = Transfer(first);

    EXPECT_FALSE(copier.Recorded()) << "the port was opened";
    EXPECT_EQ(panel.View().link.Result(), kLinkPartRefused);
    EXPECT_NE(printed.find("hold 70000 blocks of 8 KB, more than the 65535 that one copier header "
                           "can count.\nNothing was sent to the copier."),
              std::string::npos)
        << printed;
}

// An image refused before the port is opened sends nothing at all: no part of it, and no
// closing commands that would start whatever the copier holds.
TEST_F(TransferOfABareImage, RefusedEmptyImageSendsNothing) {
    copiertest::WriteBytes(images.File("EMPTY.SFC"), {});
    SimCopier copier("");

    const std::string printed = Transfer(images.File("EMPTY.SFC"));

    EXPECT_FALSE(copier.Recorded()) << "the port was opened";
    EXPECT_EQ(panel.View().link.Result(), kLinkPartRefused);
    const std::string message = "The image " + images.File("EMPTY.SFC") +
                                " was not sent: it is empty.\nNothing was sent to the copier.";
    EXPECT_NE(printed.find(message), std::string::npos) << printed;
    EXPECT_EQ(printed.find("No copier header in this image"), std::string::npos);
}

// A part file that ends inside its copier header would go up behind a header of zeros it never
// had; it is found before the first part goes.
TEST_F(TransferOfABareImage, PartFileShorterThanItsHeaderStopsTheTransferBeforeAnyPartGoes) {
    Bytes first = ExpectedHeader(2, 0x40 | 0x0C);
    first.resize(512 + 2 * kBlock, 0x31);
    Bytes second(300, 0x00);
    second[2] = 0x0C;
    copiertest::WriteBytes(images.File("GAME.1"), first);
    copiertest::WriteBytes(images.File("GAME.2"), second);
    SimCopier copier("");

    const std::string printed = Transfer(images.File("GAME.1"));

    EXPECT_FALSE(copier.Recorded()) << "the port was opened";
    EXPECT_EQ(panel.View().link.Result(), kLinkPartRefused);
    const std::string message = "The part file " + images.File("GAME.2") +
                                " was not sent: it holds 300 bytes, fewer than the 512 of its "
                                "copier header.\nNothing was sent to the copier.";
    EXPECT_NE(printed.find(message), std::string::npos) << printed;
    ASSERT_FALSE(backend.Alerts().empty());
    EXPECT_EQ(backend.Alerts().back().text, message);
    EXPECT_EQ(backend.Alerts().back().type, B_STOP_ALERT);
    EXPECT_TRUE(copiertest::ReadBytes(images.File("GAME.2")) == second);
}

}  // namespace
