// The patches' CRC32 is zlib's, whichever way it is computed: folded on processors that multiply
// without carry, zlib's own table walk for the bytes left over and elsewhere. Every length around
// the fold's 16- and 64-byte steps, from starts at every alignment, and a whole image's worth.
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "patchcodec.h"

namespace {

std::uint32_t ZlibCrc32(ByteView bytes) {
    return static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), bytes.data(), bytes.size()));
}

Bytes Noise(std::size_t size) {
    Bytes bytes(size);
    std::uint32_t state = 0x2545F491;
    for (unsigned char& byte : bytes) {
        state = state * 1664525 + 1013904223;
        byte = static_cast<unsigned char>(state >> 24);
    }
    return bytes;
}

TEST(PatchCrc32, IsZlibsForEveryLengthAndAlignment) {
    const Bytes bytes = Noise(4096);
    for (std::size_t start = 0; start < 16; ++start) {
        for (std::size_t length = 0; length <= 400; ++length) {
            const ByteView view = ByteView(bytes).subspan(start, length);
            ASSERT_EQ(patchcodec::Crc32(view), ZlibCrc32(view))
                << "from byte " << start << ", " << length << " bytes";
        }
    }
}

TEST(PatchCrc32, IsZlibsForAWholeImageAndUniformBytes) {
    const Bytes image = Noise((std::size_t{4} << 20) + 1234);
    EXPECT_EQ(patchcodec::Crc32(image), ZlibCrc32(image));
    for (const unsigned char fill : {0x00, 0xFF}) {
        const Bytes uniform(100000, fill);
        EXPECT_EQ(patchcodec::Crc32(uniform), ZlibCrc32(uniform)) << int{fill};
    }
}

}  // namespace
