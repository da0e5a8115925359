// The synthetic images whose hashes and DAT entries tests/verification/fixtures/make_fixtures.py
// worked out with Python's hashlib and zlib: the same bytes by the same rule (its pattern() and
// image()). Other tests take them as bytes that differ from image to image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace synthetic {

// count bytes of a multiplicative sequence that differs with seed.
inline std::string Pattern(std::size_t count, std::uint32_t seed) {
    const std::uint32_t start = seed * 0x85EBCA77u;
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t value = start + static_cast<std::uint32_t>(i) * 0x9E3779B1u;
        bytes[i] = static_cast<char>((value >> 16) & 0xFF);
    }
    return bytes;
}

// A copier header of header bytes (the pattern of seed + 1), then data bytes (that of seed).
inline std::string Image(std::size_t header, std::size_t data, std::uint32_t seed) {
    return Pattern(header, seed + 1) + Pattern(data, seed);
}

}  // namespace synthetic
