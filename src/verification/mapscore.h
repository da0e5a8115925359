// Which memory map an image's data has, found by scoring each place an internal header can lie on
// what real headers show there.
#pragma once

#include <array>
#include <cstdint>

#include "internalheader.h"

// One point for each sign of a real header of that map: the stored pair adds up to 0xFFFF, the
// stored checksum is the computed one, the map byte is one that map uses, the size byte declares
// a size within a factor of two of the data's, the reset vector points at 0x8000 or above, and the
// title is printable text.
int ScoreHeader(CartridgeMap map, const InternalHeader& header, std::uint16_t computedChecksum,
                std::uint64_t dataLength);

// The map whose header scores highest among those the data holds (held[map]); a tie goes to the
// map first in CartridgeMap's order, LoROM before all. With none held, LoROM.
CartridgeMap ScoreMap(const std::array<InternalHeader, kMapCount>& headers,
                      const std::array<bool, kMapCount>& held, std::uint16_t computedChecksum,
                      std::uint64_t dataLength);
