// The copier header made for an image without one: its mode byte for each map and battery RAM
// size, and every other byte.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>

#include "copierheader.h"

namespace {

struct ModeCase {
    bool hirom;
    int ramsize;  // Kbit, as the identification gives it
    bool moreParts;
    uint8_t mode;  // bit 6 further part, bits 5-4 HiROM, bits 3-2 battery RAM (11 none ... 00 more)
};

void PrintTo(const ModeCase& mode, std::ostream* out) {
    *out << (mode.hirom ? "HiRom" : "LoRom") << mode.ramsize << "Kbit"
         << (mode.moreParts ? "MoreParts" : "");
}

class MadeMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(MadeMode, HoldsTheMapTheBatteryRamAndTheFurtherPartBit) {
    const ModeCase& mode = GetParam();
    MadeHeader made;
    made.blocks = 0x1234;
    made.hirom = mode.hirom;
    made.ramsize = mode.ramsize;
    made.moreParts = mode.moreParts;
    CopierHeader header;
    header[300] = 0x5A;  // the header is made whole, not laid over what the buffer held
    MakeCopierHeader(made, header.data());

    std::array<uint8_t, kCopierHeaderSize> expected{};
    expected[0] = 0x34;
    expected[1] = 0x12;
    expected[2] = mode.mode;
    expected[8] = 0xAA;
    expected[9] = 0xBB;
    expected[10] = 0x04;
    for (std::size_t i = 0; i < kCopierHeaderSize; ++i) {
        EXPECT_EQ(header[i], expected[i]) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CopierHeader, MadeMode,
    ::testing::Values(ModeCase{false, 0, false, 0x0C}, ModeCase{false, 16, false, 0x08},
                      ModeCase{false, 32, false, 0x04}, ModeCase{false, 64, false, 0x04},
                      ModeCase{false, 128, false, 0x00}, ModeCase{false, 16777216, false, 0x00},
                      ModeCase{true, 0, false, 0x3C}, ModeCase{true, 16, false, 0x38},
                      ModeCase{true, 32, false, 0x34}, ModeCase{true, 64, false, 0x34},
                      ModeCase{true, 256, false, 0x30}, ModeCase{false, 0, true, 0x4C},
                      ModeCase{true, 64, true, 0x74}),
    [](const auto& test) { return ::testing::PrintToString(test.param); });

TEST(CopierHeader, CountsBlocksRoundedUpAndTellsHeaderedLengths) {
    EXPECT_EQ(BlocksFor(0), 0u);
    EXPECT_EQ(BlocksFor(1), 1u);
    EXPECT_EQ(BlocksFor(8192), 1u);
    EXPECT_EQ(BlocksFor(8193), 2u);
    EXPECT_EQ(BlocksFor(32768), 4u);
    EXPECT_EQ(BlocksFor(off_t{5} << 30), 655360u);

    EXPECT_FALSE(HasCopierHeader(0));
    EXPECT_FALSE(HasCopierHeader(1048576));
    EXPECT_TRUE(HasCopierHeader(1049088));
    EXPECT_TRUE(HasCopierHeader(511));
}

}  // namespace
