// dravlet-cli patch, diff and info on patches, run as a user runs them: a BPS patch made for the
// bare image applies to its copy with a copier header, which is kept; a patch for another image is
// refused naming both CRC32s, and nothing is written; diff then patch gives the modified image
// back, in either format; info names a patch file as a patch.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bare_image.h"
#include "exitstatus.h"
#include "file_bytes.h"
#include "patch_maker.h"
#include "program_run.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
using wire::Bytes;

// Runs dravlet-cli on small sets of files in a temporary folder and checks the exit status, the
// messages and the bytes written. Images supplies the original, the changed image and the form
// with a header. Patches come from patchtest::WholeTargetBps, apart from the tool itself, except
// in DiffThenPatch, where the tool's own diff output is fed back to its patch command.
testsupport::ProgramRun Cli(const std::vector<std::string>& arguments) {
    return testsupport::RunProgram(DRAVLET_CLI, arguments);
}

// Eight digits, padded with zeros, and the closing null fill the 9 bytes exactly: 0x1A2B gives
// "00001A2B".
std::string Hex(std::uint32_t crc) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", crc);
    return text;
}

// Both strings are taken by value, so the upper-casing changes copies only.
bool ContainsIgnoringCase(std::string text, std::string part) {
    for (std::string* s : {&text, &part}) {
        for (char& c : *s) {
            // toupper is undefined for negative values, which a plain char may hold for bytes
            // above 0x7F; hence the cast to unsigned char first.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return text.find(part) != std::string::npos;
}

// A 1 MiB bare LoROM image, its copy with a copier header, and a translation of it: a few
// scattered changes, a block moved, a longer title.
struct Images {
    Bytes bare = copiertest::BareImage(1 << 20, false, 0, 7);
    // Must stay below bare: members are initialized in the order they are declared, and this one
    // reads bare.
    Bytes modified = Modified(bare);
    Bytes header = Bytes(512, 0);

    static Bytes Modified(const Bytes& image) {
        Bytes changed = image;
        // Touches 0x9000, 0x10331, 0x17662 and so on, 35 bytes in a 1 MiB image. XOR with a
        // nonzero value makes sure that each of them really changes.
        for (std::size_t at = 0x9000; at < changed.size(); at += 0x7331) {
            changed[at] ^= 0x5A;
        }
        // Copies 8 KB from the original, not from changed, over what is at 0x60000. The size stays
        // the same, and the image must have at least 0x62000 bytes.
        std::copy(image.begin() + 0x20000, image.begin() + 0x22000, changed.begin() + 0x60000);
        return changed;
    }
    Bytes Headered(const Bytes& data) const {
        Bytes file = header;
        // The count of 8 KB blocks: 1048576 / 8192 = 128, or 0x80. One byte holds up to 255
        // blocks; 256 would wrap to 0.
        file[0] = static_cast<std::uint8_t>(data.size() / 8192);
        file.insert(file.end(), data.begin(), data.end());
        return file;
    }
};

TEST(PatchCommand, BpsForTheBareImageAppliesToItsHeaderedCopyKeepingTheHeader) {
    testsupport::TempDir dir;
    const Images images;
    WriteBytes(dir.File("GAME.SWC"), images.Headered(images.bare));
    WriteBytes(dir.File("FIX.BPS"), patchtest::WholeTargetBps(images.bare, images.modified));
    const auto run =
        Cli({"patch", dir.File("GAME.SWC"), dir.File("FIX.BPS"), "-o", dir.File("OUT.SWC")});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    // Both images have the same size, so the block count in the header is the same too, and the
    // input's 512 header bytes must come out unchanged.
    EXPECT_EQ(ReadBytes(dir.File("OUT.SWC")), images.Headered(images.modified));
    EXPECT_NE(run.out.find("Checksum: "), std::string::npos) << run.out;
}

TEST(PatchCommand, APatchForAnotherImageIsRefusedWithBothCrcsAndNothingWritten) {
    testsupport::TempDir dir;
    const Images images;
    // As long as images.bare, so the refusal can't rest on the length.
    const Bytes other = copiertest::BareImage(1 << 20, false, 0, 8);
    WriteBytes(dir.File("OTHER.SFC"), other);
    WriteBytes(dir.File("FIX.BPS"), patchtest::WholeTargetBps(images.bare, images.modified));
    const auto run =
        Cli({"patch", dir.File("OTHER.SFC"), dir.File("FIX.BPS"), "-o", dir.File("OUT.SFC")});
    EXPECT_EQ(run.status, kExitPatchRefused);
    EXPECT_TRUE(ContainsIgnoringCase(run.err, Hex(patchtest::Crc32(images.bare)))) << run.err;
    EXPECT_TRUE(ContainsIgnoringCase(run.err, Hex(patchtest::Crc32(other)))) << run.err;
    EXPECT_NE(run.err.find("FIX.BPS"), std::string::npos) << run.err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives entries in no set order, so they are sorted before the comparison.
    // A temporary file left behind would show up here as well.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"FIX.BPS", "OTHER.SFC"})) << "something was written";
}

class DiffThenPatch : public testing::TestWithParam<const char*> {};

TEST_P(DiffThenPatch, GivesTheModifiedImageByteForByte) {
    testsupport::TempDir dir;
    const Images images;
    WriteBytes(dir.File("GAME.SFC"), images.bare);
    WriteBytes(dir.File("MOD.SFC"), images.modified);
    // Neither the name FIX.PAT nor the patch command below tells the format, so patch has to find
    // it out from the file itself.
    const auto made = Cli({"diff", dir.File("GAME.SFC"), dir.File("MOD.SFC"), "-o",
                           dir.File("FIX.PAT"), "--format", GetParam()});
    ASSERT_EQ(made.status, kExitDone) << made.err;
    const auto patched =
        Cli({"patch", dir.File("GAME.SFC"), dir.File("FIX.PAT"), "-o", dir.File("OUT.SFC")});
    ASSERT_EQ(patched.status, kExitDone) << patched.err;
    EXPECT_EQ(ReadBytes(dir.File("OUT.SFC")), images.modified);
}

INSTANTIATE_TEST_SUITE_P(Formats, DiffThenPatch, testing::Values("bps", "ips"));

TEST(InfoOnAPatch, NamesItAsAPatchWithWhatItNames) {
    testsupport::TempDir dir;
    const Images images;
    WriteBytes(dir.File("FIX.BPS"), patchtest::WholeTargetBps(images.bare, images.modified));
    const auto text = Cli({"info", dir.File("FIX.BPS")});
    EXPECT_EQ(text.status, kExitDone) << text.err;
    EXPECT_NE(text.out.find("Patch: BPS"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Source: 1048576 bytes, CRC32 " +
                            [&] {
                                std::string hex = Hex(patchtest::Crc32(images.bare));
                                for (char& c : hex) {
                                    // The source's CRC32 is expected in lower case here and
                                    // matched exactly, while Hex writes upper case.
                                    c = static_cast<char>(std::tolower(c));
                                }
                                return hex;
                            }()),
              std::string::npos)
        << text.out;
    const auto json = Cli({"info", "--json", dir.File("FIX.BPS")});
    EXPECT_EQ(json.status, kExitDone) << json.err;
    EXPECT_NE(json.out.find("\"patch\":{\"format\":\"BPS\""), std::string::npos) << json.out;
}

TEST(InfoWithPatch, ReportsThePatchedImageAndWritesNothing) {
    testsupport::TempDir dir;
    const Images images;
    WriteBytes(dir.File("GAME.SFC"), images.bare);
    WriteBytes(dir.File("MOD.SFC"), images.modified);
    WriteBytes(dir.File("FIX.BPS"), patchtest::WholeTargetBps(images.bare, images.modified));
    const auto patched =
        Cli({"info", "--hash", dir.File("GAME.SFC"), "--patch", dir.File("FIX.BPS")});
    const auto modified = Cli({"info", "--hash", dir.File("MOD.SFC")});
    ASSERT_EQ(patched.status, kExitDone) << patched.err;
    // Compares from the first hash to the end of the output, leaving out what comes before it.
    // With no "CRC32: " in the output, substr throws and the test fails.
    const auto hashes = [](const std::string& out) { return out.substr(out.find("CRC32: ")); };
    EXPECT_EQ(hashes(patched.out), hashes(modified.out));
    EXPECT_NE(patched.err.find("in memory: nothing was written"), std::string::npos) << patched.err;
    EXPECT_EQ(ReadBytes(dir.File("GAME.SFC")), images.bare);
}

}  // namespace
