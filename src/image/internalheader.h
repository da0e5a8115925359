// The cartridge's internal header: where it can lie in the ROM data, where its fields lie within
// it, and the largest size it can state. The identification, the verification and the upload all
// read the same header by these facts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The title is the header's first 21 bytes; the map byte follows it.
constexpr std::size_t kTitleBytes = 21;
constexpr std::size_t kMapByteField = 0x15;
constexpr std::size_t kCartridgeTypeField = 0x16;
constexpr std::size_t kSizeExponentField = 0x17;
constexpr std::size_t kRamExponentField = 0x18;
constexpr std::size_t kCountryField = 0x19;
constexpr std::size_t kMakerField = 0x1A;
constexpr std::size_t kVersionField = 0x1B;
constexpr std::size_t kComplementField = 0x1C;  // little-endian words, as is the reset vector
constexpr std::size_t kChecksumField = 0x1E;
constexpr std::size_t kResetVectorField = 0x3C;

// The extended header lies in the 16 bytes in front of the internal header: the maker code in its
// first two, the custom chip's kind in its last. Offsets from the extended header's start.
constexpr std::size_t kExtendedHeaderSize = 16;
constexpr std::size_t kMakerCodeField = 0x00;
constexpr std::size_t kChipSubtypeField = 0x0F;

// The battery RAM byte gives 2^n × 8 Kbit (0 for none); beyond this no cartridge goes.
constexpr int kLargestRamExponent = 21;
// The battery RAM in Kbit of a RAM byte, an implausible one read as none.
int RamKbit(unsigned char ramExponent);

// The size byte gives the ROM size as 1 Kbyte times a power of two; beyond this no cartridge goes.
constexpr int kLargestSizeExponent = 22;

// The internal header's 64 bytes, from the title to the end of the vectors.
constexpr std::size_t kInternalHeaderSize = 0x40;
using InternalHeader = std::array<unsigned char, kInternalHeaderSize>;

// The memory maps a cartridge can have, each with its own place for the internal header.
enum class CartridgeMap { kLoRom, kHiRom, kExHiRom };
constexpr std::size_t kMapCount = 3;

// Where each map keeps its internal header in the ROM data, in the order of CartridgeMap.
constexpr std::array<std::uint64_t, kMapCount> kInternalHeaderOffsets = {0x7FC0, 0xFFC0, 0x40FFC0};

// "LoROM", "HiROM" or "ExHiROM".
const char* MapName(CartridgeMap map);

// The stored checksum complement (+0x1C) and checksum (+0x1E), little-endian words.
std::uint16_t StoredComplement(const InternalHeader& header);
std::uint16_t StoredChecksum(const InternalHeader& header);
// The reset vector (+0x3C), where the cartridge's code starts.
std::uint16_t ResetVector(const InternalHeader& header);
