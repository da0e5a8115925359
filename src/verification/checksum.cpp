#include "checksum.h"

#include <algorithm>
#include <cstring>

namespace {

// Eight bytes at a time: the even and the odd bytes of a word, added in 16-bit lanes. A lane takes
// at most 2 * 255 a word, so 128 words fill no lane beyond 65535 before they are folded.
constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFULL;
constexpr std::size_t kWordsPerFold = 128;

std::uint64_t FoldLanes(std::uint64_t lanes) {
    return (lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48);
}

}  // namespace

std::uint64_t ByteSum(const unsigned char* bytes, std::size_t count) {
    std::uint64_t sum = 0;
    std::size_t done = 0;
    while (count - done >= sizeof(std::uint64_t)) {
        const std::size_t words = std::min((count - done) / sizeof(std::uint64_t), kWordsPerFold);
        std::uint64_t lanes = 0;
        for (std::size_t i = 0; i < words; ++i) {
            std::uint64_t word;
            std::memcpy(&word, bytes + done + i * sizeof word, sizeof word);
            lanes += (word & kEvenBytes) + ((word >> 8) & kEvenBytes);
        }
        sum += FoldLanes(lanes);
        done += words * sizeof(std::uint64_t);
    }
    for (; done < count; ++done) {
        sum += bytes[done];
    }
    return sum;
}

std::vector<std::uint64_t> PowerOfTwoParts(std::uint64_t length) {
    std::vector<std::uint64_t> parts;
    for (int bit = 63; bit >= 0; --bit) {
        const std::uint64_t part = std::uint64_t{1} << bit;
        if ((length & part) != 0) {
            parts.push_back(part);
        }
    }
    return parts;
}

std::uint16_t MirroredChecksum(std::uint64_t length, const std::vector<std::uint64_t>& partSums) {
    const std::vector<std::uint64_t> parts = PowerOfTwoParts(length);
    if (parts.empty() || partSums.size() != parts.size()) {
        return 0;
    }
    // From the smallest part up: the mirrored sum of the data from part i on, and the power of two
    // it fills. Repeating a power-of-two block to fill a larger one multiplies its sum; products
    // that wrap modulo 2^64 still hold modulo 2^16.
    std::size_t i = parts.size() - 1;
    std::uint64_t sum = partSums[i];
    std::uint64_t filled = parts[i];
    while (i-- > 0) {
        sum = partSums[i] + sum * (parts[i] / filled);
        filled = 2 * parts[i];
    }
    return static_cast<std::uint16_t>(sum);
}
