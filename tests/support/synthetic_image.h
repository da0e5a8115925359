// The images whose hashes and DAT entries tests/verification/fixtures/make_fixtures.py worked out
// with Python's hashlib and zlib: Pattern's bytes (the script's pattern() makes the same), as
// text, and an image made of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pattern.h"

namespace synthetic {

inline std::string Pattern(std::size_t count, std::uint32_t seed) {
    const wire::Bytes bytes = testsupport::Pattern(count, seed);
    return {bytes.begin(), bytes.end()};
}

// A copier header of header bytes (the pattern of seed + 1), then data bytes (that of seed).
inline std::string Image(std::size_t header, std::size_t data, std::uint32_t seed) {
    return Pattern(header, seed + 1) + Pattern(data, seed);
}

}  // namespace synthetic
