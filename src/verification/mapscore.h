// Which memory map an image's data has, found by scoring each place an internal header can lie on
// what real headers show there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum class CartridgeMap { kLoRom, kHiRom, kExHiRom };

// "LoROM", "HiROM" or "ExHiROM".
const char* MapName(CartridgeMap map);

// The internal header's 64 bytes, from the title to the end of the vectors.
constexpr std::size_t kInternalHeaderSize = 0x40;
using InternalHeader = std::array<unsigned char, kInternalHeaderSize>;

// Where each map keeps its internal header in the ROM data, in the order of CartridgeMap.
constexpr std::array<std::uint64_t, 3> kInternalHeaderOffsets = {0x7FC0, 0xFFC0, 0x40FFC0};

// The stored checksum complement (+0x1C) and checksum (+0x1E), little-endian words.
std::uint16_t StoredComplement(const InternalHeader& header);
std::uint16_t StoredChecksum(const InternalHeader& header);

// One point for each sign of a real header of that map: the stored pair adds up to 0xFFFF, the
// stored checksum is the computed one, the map byte is one that map uses, the size byte declares
// a size within a factor of two of the data's, the reset vector points at 0x8000 or above, and the
// title is printable text.
int ScoreHeader(CartridgeMap map, const InternalHeader& header, std::uint16_t computedChecksum,
                std::uint64_t dataLength);

// The map whose header scores highest among those the data holds (held[map]); a tie goes to the
// map first in CartridgeMap's order, LoROM before all. With none held, LoROM.
CartridgeMap ScoreMap(const std::array<InternalHeader, 3>& headers, const std::array<bool, 3>& held,
                      std::uint16_t computedChecksum, std::uint64_t dataLength);
