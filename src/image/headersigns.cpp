#include "headersigns.h"

#include <algorithm>

namespace {

// The code of every map starts in the upper half of a bank, where the ROM is seen.
constexpr unsigned kLowestResetVector = 0x8000;

bool MapByteFits(CartridgeMap map, unsigned char mapByte) {
    switch (map) {
        case CartridgeMap::kLoRom:
            return mapByte == 0x20 || mapByte == 0x30 || mapByte == 0x23 || mapByte == 0x32;
        case CartridgeMap::kHiRom:
            return mapByte == 0x21 || mapByte == 0x31;
        case CartridgeMap::kExHiRom:
            return mapByte == 0x25 || mapByte == 0x35;
    }
    return false;
}

// The data's length as the cartridge's address space sees it, rounded up to a power of two.
std::uint64_t MirroredLength(std::uint64_t length) {
    std::uint64_t mirrored = 1;
    while (mirrored < length) {
        mirrored *= 2;
    }
    return mirrored;
}

// An underdump, an overdump or a padded image is off by one step at the most.
bool SizeFits(unsigned char exponent, std::uint64_t dataLength) {
    if (exponent > kLargestSizeExponent || dataLength == 0) {
        return false;
    }
    const std::uint64_t declared = std::uint64_t{1024} << exponent;
    const std::uint64_t mirrored = MirroredLength(dataLength);
    return declared == mirrored || declared == mirrored / 2 || declared == mirrored * 2;
}

// Printable ASCII, or the half-width katakana of Japanese titles; zero bytes may end it early.
bool TitlePrintable(const InternalHeader& header) {
    bool seenText = false;
    bool ended = false;
    for (std::size_t i = 0; i < kTitleBytes; ++i) {
        const unsigned char byte = header[i];
        if (byte == 0) {
            ended = true;
            continue;
        }
        const bool printable = (byte >= 0x20 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xDF);
        if (ended || !printable) {
            return false;
        }
        seenText = seenText || byte != ' ';
    }
    return seenText;
}

}  // namespace

int ScoreHeader(CartridgeMap map, const InternalHeader& header,
                std::optional<std::uint16_t> computedChecksum, std::uint64_t dataLength) {
    const bool signs[] = {
        StoredComplement(header) + StoredChecksum(header) == 0xFFFF,
        computedChecksum.has_value() && StoredChecksum(header) == *computedChecksum,
        MapByteFits(map, header[kMapByteField]),
        SizeFits(header[kSizeExponentField], dataLength),
        ResetVector(header) >= kLowestResetVector,
        TitlePrintable(header),
    };
    return static_cast<int>(std::count(std::begin(signs), std::end(signs), true));
}
