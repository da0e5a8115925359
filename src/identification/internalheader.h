// Where the fields of a cartridge's internal header lie, counted from its start, and the largest
// size it can state: for the identification and for the verification, which read the same header.
#pragma once

#include <cstddef>

constexpr std::size_t kMapByteField = 0x15;
constexpr std::size_t kSizeExponentField = 0x17;
constexpr std::size_t kRamExponentField = 0x18;
constexpr std::size_t kCountryField = 0x19;
constexpr std::size_t kMakerField = 0x1A;
constexpr std::size_t kVersionField = 0x1B;
constexpr std::size_t kComplementField = 0x1C;  // little-endian words, as is the reset vector
constexpr std::size_t kChecksumField = 0x1E;
constexpr std::size_t kResetVectorField = 0x3C;

// The size byte gives the ROM size as 1 Kbyte times a power of two; beyond this no cartridge goes.
constexpr int kLargestSizeExponent = 22;
