// Bytes for tests to send, store and compare: they differ from byte to byte and from seed to seed,
// so a byte lost, doubled or moved shows. The first 16 are zero: where a copier header keeps its
// block count, mode, flags, identification bytes and the copiers' hints, so that no pattern is
// read as such a header by chance.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wire.h"

namespace testsupport {

constexpr std::size_t kPatternZeros = 16;

inline wire::Bytes Pattern(std::size_t length, uint32_t seed = 0) {
    wire::Bytes bytes(length, 0);
    uint32_t state = 0x9E3779B9u ^ seed;
    for (std::size_t i = kPatternZeros; i < length; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

}  // namespace testsupport
