// What the three patch formats share inside this room: a bounded reader over the patch's bytes,
// the variable-length numbers of BPS and UPS, CRC32 as zlib computes it, and each format's walk.
#pragma once

#include <cstdint>
#include <string>

#include "patches.h"

namespace patchcodec {

// Reads forward through bytes, never past their end: each read says whether it fit.
class Cursor {
public:
    explicit Cursor(ByteView bytes) : fBytes(bytes) {}

    std::size_t Position() const { return fPosition; }
    std::size_t Left() const { return fBytes.size() - fPosition; }
    bool Byte(unsigned char& value);
    // count bytes, as a view into the patch.
    bool Take(std::size_t count, ByteView& taken);
    // Big-endian, as IPS stores its offsets (3 bytes) and lengths (2).
    bool BigEndian(std::size_t width, std::uint32_t& value);
    // BPS and UPS: seven bits a byte, low first, the last byte's top bit set, each further byte
    // counting one more than the bits alone (so no number has two spellings). false as well for
    // a number that would not fit in 64 bits.
    bool Number(std::uint64_t& value);

private:
    ByteView fBytes;
    std::size_t fPosition = 0;
};

void AppendNumber(Bytes& out, std::uint64_t value);
void AppendLittleEndian32(Bytes& out, std::uint32_t value);
std::uint32_t LittleEndian32(const unsigned char* bytes);

std::uint32_t Crc32(ByteView bytes);
// "1A2B3C4D"
std::string HexCrc(std::uint32_t crc);

PatchRefusal Damaged(const std::string& text);
PatchRefusal TooLarge(std::uint64_t size);

// Each format's walk: every field and record read and checked; with source, the target made too
// (into target, which is only written when the whole patch holds).
bool WalkIps(ByteView patch, PatchFacts& facts, PatchRefusal& refusal, const ByteView* source,
             Bytes* target);
bool WalkBps(ByteView patch, PatchFacts& facts, PatchRefusal& refusal, const ByteView* source,
             Bytes* target);
bool WalkUps(ByteView patch, PatchFacts& facts, PatchRefusal& refusal, const ByteView* source,
             Bytes* target);

}  // namespace patchcodec
