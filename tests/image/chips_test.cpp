// The chips a cartridge's header asks for, named from its cartridge-type byte and, for a custom
// chip, the byte in front of the header; and the warning before an upload.
#include <gtest/gtest.h>

#include <string>

#include "chips.h"

namespace {

struct ChipCase {
    unsigned char type;
    unsigned char subtype;
    const char* name;  // nullptr: no chip
};

class ChipNames : public ::testing::TestWithParam<ChipCase> {};

TEST_P(ChipNames, FollowFromTheTypeByte) {
    const ChipCase& chip = GetParam();
    const char* name = ChipName(chip.type, chip.subtype);
    if (chip.name == nullptr) {
        EXPECT_EQ(name, nullptr) << std::hex << int{chip.type};
    } else {
        ASSERT_NE(name, nullptr) << std::hex << int{chip.type};
        EXPECT_STREQ(name, chip.name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TypeBytes, ChipNames,
    ::testing::Values(
        // A low nibble under 3: ROM, RAM and battery, no coprocessor, whatever the high nibble.
        ChipCase{0x00, 0, nullptr}, ChipCase{0x02, 0, nullptr}, ChipCase{0x12, 0, nullptr},
        ChipCase{0xF2, 0, nullptr},
        // 3 and more: the coprocessor in the high nibble.
        ChipCase{0x03, 0, "DSP"}, ChipCase{0x05, 0, "DSP"}, ChipCase{0x13, 0, "Super FX"},
        ChipCase{0x1A, 0, "Super FX"}, ChipCase{0x25, 0, "OBC1"}, ChipCase{0x34, 0, "SA-1"},
        ChipCase{0x43, 0, "S-DD1"}, ChipCase{0x55, 0, "S-RTC"},
        // A custom chip, told apart by the extended header's last byte.
        ChipCase{0xF5, 0x00, "SPC7110"}, ChipCase{0xF6, 0x01, "ST010/ST011"},
        ChipCase{0xF6, 0x02, "ST018"}, ChipCase{0xF3, 0x10, "CX4"}, ChipCase{0xF3, 0x7E, "custom"},
        ChipCase{0x63, 0, "unknown"}));

TEST(ChipWarning, NamesTheChipAndThatTheUploadMayNotRun) {
    EXPECT_EQ(
        ChipWarning("Super FX"),
        "This image needs the Super FX chip, which the copier does not have: it will only run "
        "with that chip's cartridge in the copier's slot, if at all.");
    EXPECT_EQ(ChipWarning(kCustomChip).rfind("This image needs a custom chip, which", 0), 0u);
    EXPECT_EQ(ChipWarning(kUnknownChip).rfind("This image needs a coprocessor of a kind", 0), 0u);
}

}  // namespace
