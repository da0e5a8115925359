// Patches written by the tests themselves, by the formats' own rules, never by the program's
// code: a BPS patch of one target-read action (the whole target, written out), with its three
// CRC32s.
#pragma once

#include <zlib.h>

#include <cstdint>

#include "wire.h"

namespace patchtest {

inline void AppendNumber(wire::Bytes& out, std::uint64_t value) {
    // BPS numbers: seven bits a byte, the last byte's high bit set, each further byte one more.
    while (true) {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out.push_back(low | 0x80);
            return;
        }
        out.push_back(low);
        --value;
    }
}

inline std::uint32_t Crc32(const wire::Bytes& bytes) {
    return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

inline void AppendCrc(wire::Bytes& out, std::uint32_t crc) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(crc >> shift));
    }
}

// The BPS patch that turns source into target (not empty), by one TargetRead of all of it.
inline wire::Bytes WholeTargetBps(const wire::Bytes& source, const wire::Bytes& target) {
    wire::Bytes patch = {'B', 'P', 'S', '1'};
    AppendNumber(patch, source.size());
    AppendNumber(patch, target.size());
    AppendNumber(patch, 0);                               // no metadata
    AppendNumber(patch, ((target.size() - 1) << 2) | 1);  // TargetRead
    patch.insert(patch.end(), target.begin(), target.end());
    AppendCrc(patch, Crc32(source));
    AppendCrc(patch, Crc32(target));
    AppendCrc(patch, Crc32(patch));
    return patch;
}

}  // namespace patchtest
