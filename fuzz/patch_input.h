// What the patch fuzz target and its seeds share: the source every patch is applied to, and how
// an input becomes a patch. A flags byte comes first: with kSealPatch the last 4 bytes of a BPS
// or UPS patch are set to the CRC32 of the rest, and with kNameTheSource its source CRC32 to the
// source's, so that mutations reach the actions and hunks behind those checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzing {

constexpr std::uint8_t kSealPatch = 0x01;
constexpr std::uint8_t kNameTheSource = 0x02;

inline std::vector<unsigned char> PatchSource() {
    std::vector<unsigned char> source(4096);
    std::uint32_t state = 0x2545F491;
    for (unsigned char& byte : source) {
        state = state * 1664525U + 1013904223U;
        byte = static_cast<unsigned char>(state >> 24);
    }
    return source;
}

}  // namespace fuzzing
