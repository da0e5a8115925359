/*
 * Decodes single fields of an internal header that the caller has already read into memory.
 */
#include "internalheader.h"

namespace {

std::uint16_t Word(const InternalHeader& header, std::size_t at) {
    // Low byte first: the bytes 34 12 give 0x1234.
    return static_cast<std::uint16_t>(header[at] + 256U * header[at + 1]);
}

}  // namespace

const char* MapName(CartridgeMap map) {
    switch (map) {
        case CartridgeMap::kLoRom:
            return "LoROM";
        case CartridgeMap::kHiRom:
            return "HiROM";
        case CartridgeMap::kExHiRom:
            return "ExHiROM";
    }
    return "";
}

std::uint16_t StoredComplement(const InternalHeader& header) {
    return Word(header, kComplementField);
}

std::uint16_t StoredChecksum(const InternalHeader& header) {
    return Word(header, kChecksumField);
}

std::uint16_t ResetVector(const InternalHeader& header) {
    return Word(header, kResetVectorField);
}

// An exponent of 3 gives 64 Kbit; the limit of 21 gives 16777216, which still fits an int.
int RamKbit(unsigned char ramExponent) {
    return ramExponent > 0 && ramExponent <= kLargestRamExponent ? (1 << ramExponent) * 8 : 0;
}
