/*
 * Builds BPS and UPS patches as byte strings, from small encoders whose results are joined end to
 * end. A test joins the action builders' output and passes it to Bps or Ups, which put the magic
 * and sizes in front and hand the body to Sealed for the three closing CRC32s. Actions are not
 * checked against source or target, so a patch that contradicts itself can be built too.
 */
#include "patchbytes.h"

#include <zlib.h>

namespace patchtest {

Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

Bytes BigEndian(std::uint32_t value, int width) {
    Bytes bytes;
    for (int i = width - 1; i >= 0; --i) {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
    return bytes;
}

Bytes LittleEndian32(std::uint32_t value) {
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

// Seven bits go out at a time, lowest first, and 0x80 marks the last byte. The decrement gives
// each value a single spelling: 127 is FF, 128 is 00 80.
Bytes Number(std::uint64_t value) {
    Bytes bytes;
    for (;;) {
        const auto low = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            bytes.push_back(0x80 | low);
            return bytes;
        }
        bytes.push_back(low);
        --value;
    }
}

std::uint32_t Crc(ByteView bytes) {
    return static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

namespace {

// The length is stored less one, above two bits of kind, so it must be at least 1: 4 bytes of kind
// 1 give 3 * 4 + 1 = 13, written 8D.
Bytes Action(std::size_t length, int kind) {
    return Number((std::uint64_t{length - 1} << 2) | static_cast<std::uint64_t>(kind));
}

// The sign sits in the lowest bit: 3 becomes 6, -3 becomes 7.
Bytes Move(std::int64_t move) {
    return move < 0 ? Number((static_cast<std::uint64_t>(-move) << 1) | 1)
                    : Number(static_cast<std::uint64_t>(move) << 1);
}

Bytes Sealed(Bytes body, ByteView source, ByteView target, Spoil spoil) {
    std::uint32_t sourceCrc = Crc(source);
    std::uint32_t targetCrc = Crc(target);
    sourceCrc ^= spoil == Spoil::kSourceCrc ? 1 : 0;
    targetCrc ^= spoil == Spoil::kTargetCrc ? 1 : 0;
    body = Cat({body, LittleEndian32(sourceCrc), LittleEndian32(targetCrc)});
    // Covers the two fields before it as written, so spoiling one of those still leaves the
    // patch's own CRC32 right.
    return Cat({body, LittleEndian32(Crc(body) ^ (spoil == Spoil::kPatchCrc ? 1 : 0))});
}

}  // namespace

Bytes SourceRead(std::size_t length) {
    return Action(length, 0);
}
Bytes TargetRead(std::string_view bytes) {
    return Cat({Action(bytes.size(), 1), Text(bytes)});
}
Bytes SourceCopy(std::size_t length, std::int64_t move) {
    return Cat({Action(length, 2), Move(move)});
}
Bytes TargetCopy(std::size_t length, std::int64_t move) {
    return Cat({Action(length, 3), Move(move)});
}

Bytes Bps(ByteView source, ByteView target, std::string_view metadata, const Bytes& actions,
          Spoil spoil, std::uint64_t targetSize) {
    return Sealed(Cat({Text("BPS1"), Number(source.size()),
                       Number(targetSize == UINT64_MAX ? target.size() : targetSize),
                       Number(metadata.size()), Text(metadata), actions}),
                  source, target, spoil);
}

Bytes Ups(ByteView source, ByteView target, const Bytes& hunks, Spoil spoil,
          std::uint64_t targetSize) {
    return Sealed(Cat({Text("UPS1"), Number(source.size()),
                       Number(targetSize == UINT64_MAX ? target.size() : targetSize), hunks}),
                  source, target, spoil);
}

}  // namespace patchtest
