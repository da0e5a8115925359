// Which memory map an image's data has, found by scoring each place an internal header can lie on
// what real headers show there.
#pragma once

#include <array>
#include <cstdint>

#include "headersigns.h"
#include "internalheader.h"

// The map whose header scores highest among those the data holds (held[map]), with its score; a
// tie goes to the map first in CartridgeMap's order, LoROM before all. With none held, LoROM
// with no signs.
struct ScoredMap {
    CartridgeMap map = CartridgeMap::kLoRom;
    int signs = 0;
};
ScoredMap ScoreMap(const std::array<InternalHeader, kMapCount>& headers,
                   const std::array<bool, kMapCount>& held, std::uint16_t computedChecksum,
                   std::uint64_t dataLength);
