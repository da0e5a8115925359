// The coprocessors a cartridge can carry, named from its internal header: the cartridge-type byte
// (+0x16) and, for a custom chip, the chip's own byte in the extended header just before it.
#pragma once

#include <string>

// The name of the chip the cartridge-type byte asks for, or nullptr for none: a low nibble of 3
// or more means a coprocessor, its kind in the high nibble. subtype is the extended header's last
// byte (the internal header's place - 1), which tells the custom chips (high nibble 0xF) apart.
// A custom chip that the subtype does not name is "custom"; a kind this table does not know,
// "unknown".
const char* ChipName(unsigned char cartridgeType, unsigned char subtype);
constexpr const char* kCustomChip = "custom";
constexpr const char* kUnknownChip = "unknown";

// "This image needs the NAME chip, which the copier does not have: ...", the warning before an
// upload and in the report of dravlet-cli info.
std::string ChipWarning(const char* chip);
