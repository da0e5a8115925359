// The Transfer action through the simulated copier: what goes out on the wire for the image's part
// files, the progress it shows, and how it ends when a part file is refused or missing.
#include <Entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "headless_panel.h"
#include "pattern.h"
#include "recording_backend.h"
#include "simcopier.h"
#include "stdoutcapture.h"

namespace {

using copiertest::SimCopier;
using copiertest::TempDir;
using wire::Bytes;

constexpr size_t kBlock = 8192;

// One file of the image as the test writes it.
struct Part {
    std::string name;
    uint16_t count = 0;           // header bytes 0 and 1
    uint8_t mode = 0;             // header byte 2
    uint8_t flags = 0;            // header byte 3
    std::array<uint8_t, 3> id{};  // header bytes 8 to 10
    long dataBytes = -1;          // image data after the header; -1: count whole blocks

    Bytes Header() const {
        Bytes header(512);
        for (size_t i = 0; i < header.size(); ++i) {
            header[i] = static_cast<uint8_t>(i * 7 + name.size());  // bytes the copier just keeps
        }
        header[0] = count & 0xFF;
        header[1] = count >> 8;
        header[2] = mode;
        header[3] = flags;
        std::copy(id.begin(), id.end(), header.begin() + 8);
        return header;
    }
    Bytes Data() const {
        const size_t size = dataBytes < 0 ? count * kBlock : static_cast<size_t>(dataBytes);
        return testsupport::Pattern(size, static_cast<uint32_t>(name.size() * 977 + name.back()));
    }
    // Block k as the copier must receive it: what the file holds there, zeros past its end.
    static Bytes BlockSent(const Bytes& data, size_t k) {
        Bytes block(kBlock, 0);
        for (size_t i = 0; i < kBlock && k * kBlock + i < data.size(); ++i) {
            block[i] = data[k * kBlock + i];
        }
        return block;
    }
    Bytes File() const {
        Bytes file = Header();
        const Bytes data = Data();
        file.insert(file.end(), data.begin(), data.end());
        return file;
    }
};

struct UploadCase {
    std::string name;
    std::vector<Part> files;  // written into one folder; the first is the image chosen
    size_t partsSent;         // how many of them go out, header and blocks
    // The upload was refused before the port was opened: the copier received nothing at all.
    bool refused;
    std::array<uint8_t, 2> blocksSent;  // what sub-command 5 carries
    uint8_t mode;                       // what sub-command 1 carries
    LinkResult linkresult = kLinkDone;
    std::string message;  // on standard output and in an alert; empty: none
};

void PrintTo(const UploadCase& upload, std::ostream* out) {
    *out << upload.name;
}

Part Game(std::string name, uint16_t count, uint8_t mode = 0x1C) {
    Part part;
    part.name = std::move(name);
    part.count = count;
    part.mode = mode;
    return part;
}

Part WithFlags(Part part, uint8_t flags) {
    part.flags = flags;
    return part;
}

Part WithId(Part part, uint8_t b8, uint8_t b9, uint8_t b10) {
    part.id = {b8, b9, b10};
    return part;
}

Part WithData(Part part, long bytes) {
    part.dataBytes = bytes;
    return part;
}

// An upload that runs to its end, and one that a part file stops before anything is sent: every
// part is opened and checked first, so the copier never starts on part of an image.
UploadCase Uploaded(std::string name, std::vector<Part> files, size_t partsSent,
                    std::array<uint8_t, 2> blocksSent, uint8_t mode) {
    return {std::move(name), std::move(files), partsSent, false, blocksSent, mode, kLinkDone, ""};
}

UploadCase Refused(std::string name, std::vector<Part> files, LinkResult linkresult,
                   std::string message) {
    return {std::move(name), std::move(files), 0, true, {}, 0, linkresult, std::move(message)};
}

const UploadCase kUploadCases[] = {
    // A header of no blocks would start an empty image, reported as done.
    Refused("NoBlocks", {Game("GAME.SWC", 0, 0x00)}, kLinkPartRefused,
            "GAME.SWC was not sent: its copier header counts 0 blocks of 8 KB."),
    Uploaded("ThreeBlocks", {Game("GAME.SWC", 3)}, 1, {0x03, 0x00}, 0x1C),
    Uploaded("ExactlyFiveHundredTwelveBlocks", {Game("BIG.SWC", 512)}, 1, {0x00, 0x02}, 0x1C),
    Uploaded("FiveHundredThirteenBlocks", {Game("HUGE.SWC", 513)}, 1, {0x01, 0x02}, 0x1C),
    Uploaded("FlagsBitSevenForcesMode30", {WithFlags(Game("GAME.SWC", 1, 0x0C), 0x80)}, 1,
             {0x01, 0x00}, 0x30),
    Uploaded("FlagsWithoutBitSevenKeepMode", {WithFlags(Game("GAME.SWC", 1, 0x0C), 0x7F)}, 1,
             {0x01, 0x00}, 0x0C),
    Uploaded("IdBytesOfAGameImageAreUploaded", {WithId(Game("GAME.SWC", 2), 0xAA, 0xBB, 0x04)}, 1,
             {0x02, 0x00}, 0x1C),
    Refused("IdBytesOfAnotherFileTypeAreRefused",
            {WithId(Game("SAVE.SWC", 2, 0x25), 0xAA, 0xBB, 0x05)}, kLinkPartRefused,
            "SAVE.SWC was not sent: its copier header gives the file type 5"),
    Uploaded("FileTypeWithoutBothIdBytesIsUploaded",
             {WithId(Game("GAME.SWC", 2), 0xAA, 0x00, 0x05)}, 1, {0x02, 0x00}, 0x1C),
    Uploaded("TwoDigitPartsOf256Blocks",
             {Game("GAME.1", 256, 0x40 | 0x1C), Game("GAME.2", 256, 0x1C)}, 2, {0x00, 0x02}, 0x1C),
    Uploaded("LetterPartsNameTheNextByTheirLastLetter",
             {Game("GAMEA.SWC", 1, 0x40 | 0x08), Game("GAMEB.SWC", 2, 0x40 | 0x08),
              Game("GAMEC.SWC", 1, 0x08), Game("GAMED.SWC", 5)},
             3, {0x04, 0x00}, 0x08),
    Uploaded("LastBlockCutShortGoesOutFilledWithZeros",
             {WithData(Game("SHORT.SWC", 2), kBlock + 100)}, 1, {0x02, 0x00}, 0x1C),
    // Blocks the file does not hold at all would go out as zeros, as if they were the image.
    Refused("HeaderCountBeyondTheFileIsRefused", {WithData(Game("SHORT.SWC", 3), kBlock + 100)},
            kLinkPartRefused,
            "SHORT.SWC was not sent: its copier header counts 3 blocks of 8 KB, but the file holds "
            "2 after the header"),
    // The count alone decides: bytes beyond it stay behind.
    Uploaded("HeaderCountShortOfTheFileSendsTheCountedBlocks",
             {WithData(Game("LONG.SWC", 2), 3 * kBlock)}, 1, {0x02, 0x00}, 0x1C),
    Refused("MissingNextPartSendsNothing", {WithFlags(Game("GAMEA.SWC", 2, 0x40 | 0x0C), 0x80)},
            kLinkPartMissing, "/GAMEB.SWC: No such file or directory"),
    // With the third part missing, the first two never go: the copier would start half a game.
    Refused("MissingThirdPartSendsNothing",
            {Game("GAME.1", 2, 0x40 | 0x0C), Game("GAME.2", 2, 0x40 | 0x0C)}, kLinkPartMissing,
            "/GAME.3: No such file or directory.\nNothing was sent to the copier."),
    Refused("RefusedSecondPartSendsNothing",
            {Game("GAME.1", 2, 0x40), WithId(Game("GAME.2", 1, 0x33), 0xAA, 0xBB, 0x06)},
            kLinkPartRefused, "GAME.2 was not sent"),
    // Parts that start the image one way and end it another would start it wrongly.
    Refused("PartsThatDisagreeOnTheMapSendNothing",
            {Game("GAME.1", 2, 0x40 | 0x0C), Game("GAME.2", 1, 0x3C)}, kLinkPartRefused,
            "disagree on the image's map or battery RAM: "),
    Refused("PartsThatDisagreeOnTheBatteryRamSendNothing",
            {Game("GAME.1", 2, 0x40 | 0x0C), Game("GAME.2", 1, 0x00)}, kLinkPartRefused,
            "disagree on the image's map or battery RAM: "),
};

// The protocol's reading of an upload: the write to 0xC008; per part file bank 0 and its header to
// 0x0400, then per block the write of its bank group to 0xC010, its bank and the block to 0x8000;
// after more than 512 blocks a write of 2 to 0xC010, then bank 0; the closing sub-commands 5 and 1
// and the bare strobe toggle.
Bytes ExpectedWire(const UploadCase& upload) {
    if (upload.refused) {
        return {};
    }
    wire::Builder wire;
    wire.WriteByte(0xC008, 0);
    uint32_t bank = 0;
    for (size_t p = 0; p < upload.partsSent; ++p) {
        const Part& part = upload.files[p];
        const Bytes data = part.Data();
        wire.Bank(0).Write(0x0400, part.Header());
        for (size_t k = 0; k < part.count; ++k, ++bank) {
            wire.WriteByte(0xC010, static_cast<uint8_t>(bank / 512));
            wire.Bank(static_cast<uint16_t>(bank));
            wire.Write(0x8000, Part::BlockSent(data, k));
        }
    }
    if (bank > 512) {
        wire.WriteByte(0xC010, 2);
    }
    wire.Bank(0);
    wire.Sub(5, upload.blocksSent[0], upload.blocksSent[1], 0);
    wire.Sub(1, upload.mode, 0, 0);
    wire.StrobeToggle();
    return wire.Get();
}

// Each byte but the last: the status read (ready at once), the data write, the control read and
// its write with bit 0 flipped; the last byte on the wire is the bare strobe toggle's.
std::vector<std::string> ExpectedRequests(const Bytes& wire) {
    std::vector<std::string> requests{"open"};
    uint8_t control = 0x0C;
    auto line = [](char kind, int address, uint8_t value) {
        char text[32];
        std::snprintf(text, sizeof text, "%c 0x%03x 0x%02x", kind, address, value);
        return std::string(text);
    };
    for (size_t i = 0; i < wire.size(); ++i) {
        if (i + 1 < wire.size()) {
            requests.push_back(line('r', 0x379, 0x80));
            requests.push_back(line('w', 0x378, wire[i]));
        }
        requests.push_back(line('r', 0x37A, control));
        control ^= 0x01;
        requests.push_back(line('w', 0x37A, control));
    }
    requests.push_back("close");
    return requests;
}

std::vector<std::string> ExpectedTitles(const UploadCase& upload) {
    std::vector<std::string> titles;
    for (size_t p = 0; p < upload.partsSent; ++p) {
        for (int left = upload.files[p].count; left > 0; --left) {
            char title[32];
            std::snprintf(title, sizeof title, "Sending: %3d", left);
            titles.push_back(title);
        }
    }
    // Then the title says how the upload ended: a whole image went.
    if (upload.linkresult == kLinkDone) {
        const int sent = upload.blocksSent[0] + 256 * upload.blocksSent[1];
        titles.push_back("Sent " + std::to_string(sent) + (sent == 1 ? " block" : " blocks"));
    }
    return titles;
}

std::string ExpectedCountdown(const UploadCase& upload) {
    std::string lines;
    for (size_t p = 0; p < upload.partsSent; ++p) {
        for (int left = upload.files[p].count - 1; left >= 0; --left) {
            char line[16];
            std::snprintf(line, sizeof line, "%3d\n", left);
            lines += line;
        }
    }
    return lines;
}

// The alert that tells of a failure shows the stop icon (a short image's notice, say, may come
// beside it with its own).
bool StopAlertContains(const testsupport::RecordingBackend& backend, const std::string& text) {
    for (const auto& alert : backend.Alerts()) {
        if (alert.text.find(text) != std::string::npos && alert.type == B_STOP_ALERT) {
            return true;
        }
    }
    return false;
}

bool AnyAlertContains(const testsupport::RecordingBackend& backend, const std::string& text) {
    for (const auto& alert : backend.Alerts()) {
        if (alert.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class TransferAction : public ::testing::Test {
protected:
    void Choose(const std::string& path) {
        ASSERT_EQ(get_ref_for_path(path.c_str(), &panel.View().imageref), B_OK) << path;
    }

    testsupport::RecordingBackend backend;
    HeadlessPanel panel;
    TempDir images;
};

class Upload : public TransferAction, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(Upload, SendsThePartFilesAndClosesTheTransfer) {
    const UploadCase& upload = GetParam();
    for (const Part& part : upload.files) {
        copiertest::WriteBytes(images.File(part.name), part.File());
    }
    // The driver's log of a long upload runs to hundreds of megabytes: small ones are checked
    // request by request, every one byte for byte on the wire.
    size_t blocks = 0;
    for (const Part& part : upload.files) {
        blocks += part.count;
    }
    const bool logRequests = blocks <= 16;
    SimCopier copier(logRequests ? "requests" : "");
    Choose(images.File(upload.files.front().name));

    StdoutCapture output;

    output.Start();
    panel.Transfer();
    const std::string printed = output.Stop();

    const Bytes wire = copier.Wire();
    const Bytes expected = ExpectedWire(upload);
    ASSERT_EQ(wire.size(), expected.size());
    EXPECT_TRUE(wire == expected)
        << "first difference at byte "
        << (std::mismatch(wire.begin(), wire.end(), expected.begin()).first - wire.begin());
    if (upload.refused) {
        EXPECT_FALSE(copier.Recorded()) << "the port was opened";
    } else if (logRequests) {
        EXPECT_EQ(copier.Requests(), ExpectedRequests(expected));
    }
    EXPECT_EQ(backend.Titles(), ExpectedTitles(upload));
    EXPECT_EQ(panel.View().link.Result(), upload.linkresult);

    const std::string countdown = ExpectedCountdown(upload);
    const auto countdownAt = printed.rfind(countdown);
    ASSERT_NE(countdownAt, std::string::npos) << printed;
    if (upload.message.empty()) {
        EXPECT_EQ(countdownAt + countdown.size(), printed.size()) << "nothing after the countdown";
        EXPECT_FALSE(AnyAlertContains(backend, "transfer was ended"));
    } else {
        EXPECT_NE(printed.find(upload.message, countdown.empty() ? 0 : countdownAt),
                  std::string::npos)
            << printed;
        EXPECT_TRUE(StopAlertContains(backend, upload.message));
    }
    for (const Part& part : upload.files) {
        EXPECT_EQ(copiertest::ReadBytes(images.File(part.name)), part.File())
            << part.name << " was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Transfer, Upload, ::testing::ValuesIn(kUploadCases),
                         [](const auto& test) { return test.param.name; });

TEST_F(TransferAction, CopierMemoryHoldsTheImageBlocksInTheirBanks) {
    const Part first = WithData(Game("ROUND.1", 3, 0x40), 3 * kBlock);
    const Part second = WithData(Game("ROUND.2", 2, 0x00), kBlock + 4000);
    copiertest::WriteBytes(images.File(first.name), first.File());
    copiertest::WriteBytes(images.File(second.name), second.File());
    SimCopier copier("");
    Choose(images.File(first.name));
    StdoutCapture quiet;
    quiet.Start();
    panel.Transfer();
    quiet.Stop();

    Bytes blocks;
    for (const Part* part : {&first, &second}) {
        const Bytes data = part->Data();
        for (size_t k = 0; k < part->count; ++k) {
            const Bytes block = Part::BlockSent(data, k);
            blocks.insert(blocks.end(), block.begin(), block.end());
        }
    }
    EXPECT_TRUE(copier.Memory() == blocks);
    EXPECT_EQ(copier.Header(), second.Header());
}

TEST_F(TransferAction, PortThatCannotBeOpenedStillShowsTheIdentificationAndSendsNothing) {
    const Part image = Game("GAME.SWC", 4);
    copiertest::WriteBytes(images.File(image.name), image.File());
    const std::string device = images.File("no-such-parport");
    const testsupport::ScopedPortVariable port("ppdev:" + device);
    Choose(images.File(image.name));

    StdoutCapture output;

    output.Start();
    panel.Transfer();
    const std::string printed = output.Stop();

    EXPECT_EQ(panel.View().link.Result(), kLinkPortNotOpened);
    EXPECT_NE(printed.find("The copier cannot be reached: "), std::string::npos) << printed;
    EXPECT_NE(printed.find(device), std::string::npos) << "the message names the device";
    EXPECT_TRUE(StopAlertContains(backend, device));
    EXPECT_STRNE(panel.View().sview12->Text(), "") << "the identification was shown";
    EXPECT_TRUE(backend.Titles().empty()) << "no block was sent";
}

TEST_F(TransferAction, CopierThatNeverBecomesReadyStopsTheTransferAtItsFirstByte) {
    const Part image = Game("GAME.SWC", 4);
    copiertest::WriteBytes(images.File(image.name), image.File());
    SimCopier copier("requests,dead");
    Choose(images.File(image.name));

    StdoutCapture output;

    output.Start();
    panel.Transfer();
    const std::string printed = output.Stop();

    std::vector<std::string> expected{"open"};
    expected.insert(expected.end(), 8193, "r 0x379 0x00");
    expected.push_back("close");
    EXPECT_EQ(copier.Requests(), expected);
    EXPECT_EQ(panel.View().link.Result(), kLinkCopierNotReady);
    EXPECT_EQ(backend.Titles(), std::vector<std::string>{"Stopped after 0 blocks"})
        << "the upload went on after the copier was lost, or the title did not say it stopped";
    EXPECT_NE(printed.find("The copier did not become ready"), std::string::npos) << printed;
    EXPECT_TRUE(StopAlertContains(backend, "The copier did not become ready"));
}

}  // namespace
