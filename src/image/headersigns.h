// What a real internal header shows at its place, and an image's data at no place when it is no
// game: the signs the verification scores the maps by, and the identification and the upload
// look for before they name a chip or make a copier header.
#pragma once

#include <cstdint>
#include <optional>

#include "internalheader.h"

// Homebrew that never filled in its checksum shows three signs: a printable title, a map byte that
// fits the place and a reset vector at 0x8000 or above.
constexpr int kSignsOfAnImage = 3;

// One point for each sign of a real header of that map: the stored pair adds up to 0xFFFF, the
// stored checksum is the computed one (where it was computed), the map byte is one that map
// uses, the size byte declares a size within a factor of two of the data's, the reset vector
// points at 0x8000 or above, and the title is printable text.
int ScoreHeader(CartridgeMap map, const InternalHeader& header,
                std::optional<std::uint16_t> computedChecksum, std::uint64_t dataLength);
