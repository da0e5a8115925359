// Images as the copier tests need them. Without a copier header, laid out as real ones are: ROM
// data throughout, and the cartridge's internal header at ROM offset 0x7FC0 (LoROM) or 0xFFC0
// (HiROM, with a checksum complement and checksum that add up to 0xFFFF, as the identification
// looks for). With one: a copier file of whole blocks behind the header that counts them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "pattern.h"
#include "wire.h"

namespace copiertest {

using testsupport::Pattern;

constexpr std::size_t kMbitBytes = 131072;

// ramExponent n gives 2^n × 8 Kbit of battery RAM, 0 none. The data varies with seed. The
// internal header holds a title, the map byte of its map, the size, the reset vector 0x8000 and,
// with checksumPair, a checksum complement and checksum that add up to 0xFFFF.
wire::Bytes BareImage(std::size_t bytes, bool hirom, uint8_t ramExponent, uint32_t seed = 1,
                      bool checksumPair = true);

// A game image of whole 8 KB blocks (Pattern's bytes) behind a copier header that counts them,
// with mode in its mode byte and id in bytes 8 to 10.
wire::Bytes CopierFile(uint16_t blocks, uint8_t mode, std::array<uint8_t, 3> id = {});

// The copier header that the copier expects in front of a bare image, by its own rules: the block
// count, low byte first; the mode byte; 0xAA 0xBB and type 4, a game image; zeros elsewhere.
wire::Bytes ExpectedHeader(uint16_t blocks, uint8_t mode);

// A part chain of more blocks, all told, than one copier header can count: BIG.1 (40000 blocks)
// and BIG.2 (30000) in folder, LoROM without battery RAM. Their data is a hole, so they take no
// room on the disk. Returns BIG.1's path; throws when a file cannot be made.
std::string WriteChainOfMoreThan65535Blocks(const std::string& folder);

}  // namespace copiertest
