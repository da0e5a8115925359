/*
 * Decodes and encodes the integers inside patches and runs the checks that BPS and UPS share.
 * Cursor moves one position through a borrowed view, and its reads test the remaining length
 * before touching a byte. ReadCrcTrailer fills the CRC fields of PatchFacts that SizesAndSourceFit
 * later compares with the source, so it has to run first, and the size fields must be filled by
 * then too. Failures come back as false with a PatchRefusal built by Damaged, TooLarge or in
 * place.
 */
#include "patchcodec.h"

#include <cstdio>
#include <limits>

namespace patchcodec {

bool Cursor::Byte(unsigned char& value) {
    if (Left() < 1) {
        return false;
    }
    value = fBytes[fPosition++];
    return true;
}

// On failure neither the position nor taken changes, so the caller can still report Left(). The
// view points into the patch's bytes and is valid only as long as they are.
bool Cursor::Take(std::size_t count, ByteView& taken) {
    if (Left() < count) {
        return false;
    }
    taken = fBytes.subspan(fPosition, count);
    fPosition += count;
    return true;
}

bool Cursor::BigEndian(std::size_t width, std::uint32_t& value) {
    if (Left() < width) {
        return false;
    }
    // Widths up to 4 fit; a wider read would shift its first bytes out of value.
    value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = (value << 8) | fBytes[fPosition++];
    }
    return true;
}

bool Cursor::Number(std::uint64_t& value) {
    value = 0;
    std::uint64_t shift = 1;
    for (;;) {
        unsigned char byte;
        if (!Byte(byte)) {
            return false;
        }
        const std::uint64_t bits = byte & 0x7F;
        // Dividing the maximum tests the product before it can wrap; bits of 0 are excluded to
        // avoid dividing by zero.
        if (bits != 0 && shift > std::numeric_limits<std::uint64_t>::max() / bits) {
            return false;
        }
        const std::uint64_t part = bits * shift;
        if (value > std::numeric_limits<std::uint64_t>::max() - part) {
            return false;
        }
        value += part;
        if ((byte & 0x80) != 0) {
            return true;
        }
        // shift runs 1, 2^7 up to 2^63, so a number that continues past its tenth byte is refused
        // here.
        if (shift > (std::numeric_limits<std::uint64_t>::max() >> 7)) {
            return false;
        }
        shift <<= 7;
        if (value > std::numeric_limits<std::uint64_t>::max() - shift) {
            return false;
        }
        // The extra one per further byte: 00 80 reads as 0, then adds 128, then 0 * 128, giving
        // 128.
        value += shift;
    }
}

void AppendNumber(Bytes& out, std::uint64_t value) {
    for (;;) {
        const auto bits = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out.push_back(bits | 0x80);
            return;
        }
        out.push_back(bits);
        // Undoes the one that Number adds: 128 leaves 1 after the shift, decremented to 0, so the
        // bytes are 00 80.
        --value;
    }
}

void AppendLittleEndian32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

std::uint32_t LittleEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::uint32_t SourceCrc(const Application& applying) {
    return applying.sourceCrc ? *applying.sourceCrc : Crc32(applying.source);
}

bool ReadCrcTrailer(ByteView patch, const char* format, PatchFacts& facts, PatchRefusal& refusal) {
    // Also keeps the subtractions below from wrapping on a short patch.
    if (patch.size() < kCheckedMagicLength + kCrcTrailerLength) {
        refusal = Damaged("is cut short: " + std::to_string(patch.size()) +
                          " bytes, too few for a " + format + " patch's sizes and CRC32s");
        return false;
    }
    const unsigned char* trailer = patch.data() + patch.size() - kCrcTrailerLength;
    facts.sourceCrc = LittleEndian32(trailer);
    facts.targetCrc = LittleEndian32(trailer + 4);
    facts.patchCrc = LittleEndian32(trailer + 8);
    // The patch's own CRC32 covers everything before its last four bytes, including the other two
    // CRC32s.
    const std::uint32_t patchCrc = Crc32(patch.first(patch.size() - 4));
    if (patchCrc != facts.patchCrc) {
        refusal = Damaged("is damaged: its CRC32 is " + HexCrc(patchCrc) + ", it names " +
                          HexCrc(facts.patchCrc));
        return false;
    }
    return true;
}

bool SizesAndSourceFit(const PatchFacts& facts, const Application* applying,
                       PatchRefusal& refusal) {
    // Tested before the null check, so an oversized target is refused even when the patch is only
    // read.
    if (facts.targetSize > kLargestPatchTarget) {
        refusal = TooLarge(facts.targetSize);
        return false;
    }
    if (applying == nullptr) {
        return true;
    }
    const std::uint32_t sourceCrc = SourceCrc(*applying);
    if (sourceCrc != facts.sourceCrc) {
        refusal = {PatchRefusal::Kind::kWrongSource,
                   "is for an image with CRC32 " + HexCrc(facts.sourceCrc) +
                       "; the data it was given has " + HexCrc(sourceCrc)};
        return false;
    }
    if (applying->source.size() != facts.sourceSize) {
        refusal = {PatchRefusal::Kind::kWrongSource, "is for an image of " +
                                                         std::to_string(facts.sourceSize) +
                                                         " bytes; the data it was given has " +
                                                         std::to_string(applying->source.size())};
        return false;
    }
    return true;
}

std::string HexCrc(std::uint32_t crc) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", crc);
    return text;
}

PatchRefusal Damaged(const std::string& text) {
    return {PatchRefusal::Kind::kDamaged, text};
}

PatchRefusal TooLarge(std::uint64_t size) {
    return {PatchRefusal::Kind::kTooLarge,
            "would make an image of " + std::to_string(size) + " bytes, more than the " +
                std::to_string(kLargestPatchTarget >> 20) + " MiB any image can be"};
}

}  // namespace patchcodec
