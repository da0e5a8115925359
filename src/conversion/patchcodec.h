// What the three patch formats share inside this room: a bounded reader over the patch's bytes,
// the variable-length numbers of BPS and UPS, CRC32 as zlib computes it, and each format's walk.
#pragma once

#include <cstdint>
#include <optional>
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

// What a walk that applies a patch is given: the source; its CRC32 where the caller has it
// already (computed to choose the form), so that it is not computed again; and where the made
// image goes: into target after front bytes left for the caller to fill (a copier header put
// back), so that the result is written once.
struct Application {
    ByteView source;
    std::optional<std::uint32_t> sourceCrc;
    Bytes* target = nullptr;
    std::size_t front = 0;
};

// The source's CRC32: the one the application knows, or computed.
std::uint32_t SourceCrc(const Application& applying);
// A BPS or UPS patch: its magic ("BPS1", "UPS1"), then its fields, then the three CRC32s.
constexpr std::size_t kCheckedMagicLength = 4;
constexpr std::size_t kCrcTrailerLength = 12;

// The three CRC32s at the end of a BPS or UPS patch (source, target, the patch's own) read into
// facts, and the patch's own checked against the bytes in front of it; false with refusal when
// the patch is too short for them or its CRC32 does not match. format names it in the message.
bool ReadCrcTrailer(ByteView patch, const char* format, PatchFacts& facts, PatchRefusal& refusal);
// Whether a BPS or UPS patch's sizes hold: its target within kLargestPatchTarget and, when it is
// applied, the source the one it names by its size and CRC32; when not, refusal says what it names
// and what it was given.
bool SizesAndSourceFit(const PatchFacts& facts, const Application* applying, PatchRefusal& refusal);

// Each format's walk: every field and record read and checked; with applying, the target made too
// (into applying->target, which is only written when the whole patch holds).
bool WalkIps(ByteView patch, PatchFacts& facts, PatchRefusal& refusal, const Application* applying);
bool WalkBps(ByteView patch, PatchFacts& facts, PatchRefusal& refusal, const Application* applying);
bool WalkUps(ByteView patch, PatchFacts& facts, PatchRefusal& refusal, const Application* applying);
// The walk of the format the patch's magic names; refused as no patch without one.
bool Walk(ByteView patch, PatchFacts& facts, PatchRefusal& refusal, const Application* applying);

}  // namespace patchcodec
