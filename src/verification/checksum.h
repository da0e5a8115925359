// The cartridge checksum: the 16-bit sum of the ROM data's bytes, with the data seen as mirrored up
// to the next power of two, as a cartridge's address decoding repeats it. The data splits into
// power-of-two parts, each smaller than the one before (the binary digits of its length); the sum
// follows from the plain byte sums of those parts alone, so the data never has to be held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The sum of count bytes, modulo 2^64.
std::uint64_t ByteSum(const unsigned char* bytes, std::size_t count);

// The lengths of the data's power-of-two parts, largest (and first in the data) first.
std::vector<std::uint64_t> PowerOfTwoParts(std::uint64_t length);

// The checksum of data of the given length from the byte sums of its parts, in the order of
// PowerOfTwoParts. The largest part counts as it is; the rest fills a second part of the same
// size, repeated as often as it needs to, and is itself mirrored up to its own next power of two
// the same way.
std::uint16_t MirroredChecksum(std::uint64_t length, const std::vector<std::uint64_t>& partSums);
