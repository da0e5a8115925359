// The checksum set right: what info --verify then reads as sound, at the place of the scored map,
// and what the identification's layout test reads as the image it is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "bare_image.h"
#include "file_bytes.h"
#include "headerdecoding.h"
#include "imageverification.h"
#include "patchbytes.h"
#include "patches.h"
#include "temp_dir.h"

namespace {

constexpr std::size_t kImageBytes = 1 << 20;
constexpr std::size_t kHiRomHeader = 0xFFC0;

struct Checked {
    Verdict verdict;
    Cartridge cartridge;
};

// The image as info --verify and the panel read it, from a file.
Checked Check(const Bytes& image) {
    testsupport::TempDir folder;
    const std::string path = folder.File("GAME.SFC");
    testsupport::WriteBytes(path, wire::Bytes(image.begin(), image.end()));
    Checked checked;
    ImageVerifier verifier;
    std::string error;
    EXPECT_TRUE(verifier.Verify(path.c_str(), checked.verdict, error)) << error;
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    checked.cartridge = DecodeImage(file, static_cast<off_t>(image.size()));
    close(file);
    return checked;
}

// A HiROM image whose pair is a stale one: it neither adds up nor is the sum.
Bytes StaleHiRom(bool headered, unsigned char sizeExponent) {
    const auto bare = copiertest::BareImage(kImageBytes, true, 0, 5, false);
    Bytes data(bare.begin(), bare.end());
    data[kHiRomHeader + 0x1C] = 0x34;
    data[kHiRomHeader + 0x1E] = 0x12;
    data[kHiRomHeader + 0x17] = sizeExponent;
    return headered ? patchtest::Cat({Bytes(512, 0), data}) : data;
}

TEST(FixChecksum, WritesTheSoundPairAtTheScoredPlaceForBothLayouts) {
    for (const bool headered : {false, true}) {
        SCOPED_TRACE(headered ? "headered" : "bare");
        Bytes image = StaleHiRom(headered, 10);
        ASSERT_FALSE(Check(image).verdict.good);
        std::string why;
        ASSERT_TRUE(FixChecksum(image, false, why)) << why;
        const Checked fixed = Check(image);
        EXPECT_TRUE(fixed.verdict.good);
        EXPECT_EQ(fixed.verdict.map, CartridgeMap::kHiRom);
        EXPECT_EQ(fixed.verdict.stored, fixed.verdict.computed);
        // The panel's layout test reads the pair at the HiROM place.
        EXPECT_EQ(fixed.cartridge.h, 1);
        EXPECT_EQ(fixed.cartridge.format, headered ? 2 : 3);
    }
}

TEST(FixChecksum, SetsTheSizeByteOnlyWhenAsked) {
    for (const bool fixSize : {false, true}) {
        Bytes image = StaleHiRom(false, 12);
        std::string why;
        ASSERT_TRUE(FixChecksum(image, fixSize, why)) << why;
        EXPECT_EQ(image[kHiRomHeader + 0x17], fixSize ? 10 : 12);
        EXPECT_TRUE(Check(image).verdict.good);
    }
}

TEST(FixChecksum, RefusesDataWithNoInternalHeader) {
    const auto noise = testsupport::Pattern(kImageBytes, 2);
    Bytes image(noise.begin(), noise.end());
    const Bytes before = image;
    std::string why;
    EXPECT_FALSE(FixChecksum(image, true, why));
    EXPECT_NE(why.find("looks like a Super NES internal header"), std::string::npos) << why;
    EXPECT_EQ(image, before);
}

}  // namespace
