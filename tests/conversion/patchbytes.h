// Patches written byte by byte for the tests, by each format's own rules, independent of the
// code under test: the numbers, the fields and the CRC32s (zlib's) spelled out here.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "patches.h"

namespace patchtest {

Bytes Text(std::string_view text);
Bytes Cat(std::initializer_list<Bytes> parts);
Bytes BigEndian(std::uint32_t value, int width);
Bytes LittleEndian32(std::uint32_t value);
// BPS and UPS numbers.
Bytes Number(std::uint64_t value);
std::uint32_t Crc(ByteView bytes);

// The BPS actions.
Bytes SourceRead(std::size_t length);
Bytes TargetRead(std::string_view bytes);
Bytes SourceCopy(std::size_t length, std::int64_t move);
Bytes TargetCopy(std::size_t length, std::int64_t move);

// A CRC32 field to spoil: the one of the source, of the target or of the patch.
enum class Spoil { kNone, kSourceCrc, kTargetCrc, kPatchCrc };

// "BPS1", the sizes and metadata, the actions, then the CRC32s of source and target and of the
// patch. targetSize is target's unless given.
Bytes Bps(ByteView source, ByteView target, std::string_view metadata, const Bytes& actions,
          Spoil spoil = Spoil::kNone, std::uint64_t targetSize = UINT64_MAX);
// "UPS1", the sizes, the hunks, the three CRC32s.
Bytes Ups(ByteView source, ByteView target, const Bytes& hunks, Spoil spoil = Spoil::kNone,
          std::uint64_t targetSize = UINT64_MAX);

}  // namespace patchtest
