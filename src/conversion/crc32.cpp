// CRC32 as zlib computes it, the patches' hot loop: a BPS or UPS patch is checked against the
// CRC32s of the whole source and the whole target. Where the processor multiplies without carry
// (PCLMULQDQ), the bulk of the bytes is folded 64 at a time, several times faster than zlib's
// table walk, and zlib takes the few bytes left over; elsewhere zlib takes them all. The folding
// constants are those of the reflected polynomial 0xEDB88320 (x^(4*128+32), x^(4*128-32) mod P
// and so on), as Intel's paper on CRC with PCLMULQDQ gives them.
#include <zlib.h>

#include "patchcodec.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace patchcodec {

namespace {

#if defined(__x86_64__)

#define DRAVLET_FOLDING __attribute__((target("pclmul,sse4.1")))

DRAVLET_FOLDING inline __m128i Load(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// value carried 128 bits further on (by the constants for that distance) onto next.
DRAVLET_FOLDING inline __m128i Fold(__m128i value, __m128i constants, __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(value, constants, 0x11),
                                       _mm_clmulepi64_si128(value, constants, 0x00)),
                         next);
}

// The CRC of length bytes (at least 64, a multiple of 16) on from crc, the register as it stands
// (not inverted).
DRAVLET_FOLDING std::uint32_t FoldedCrc(const unsigned char* bytes, std::size_t length,
                                        std::uint32_t crc) {
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i polynomial = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    __m128i x1 = _mm_xor_si128(Load(bytes), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = Load(bytes + 16);
    __m128i x3 = Load(bytes + 32);
    __m128i x4 = Load(bytes + 48);
    std::size_t done = 64;
    for (; length - done >= 64; done += 64) {
        x1 = Fold(x1, k1k2, Load(bytes + done));
        x2 = Fold(x2, k1k2, Load(bytes + done + 16));
        x3 = Fold(x3, k1k2, Load(bytes + done + 32));
        x4 = Fold(x4, k1k2, Load(bytes + done + 48));
    }
    // The four lanes into one, then the 16-byte blocks left.
    x1 = Fold(x1, k3k4, x2);
    x1 = Fold(x1, k3k4, x3);
    x1 = Fold(x1, k3k4, x4);
    for (; length - done >= 16; done += 16) {
        x1 = Fold(x1, k3k4, Load(bytes + done));
    }
    // 128 bits to 64, to 32 by Barrett reduction.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4),
                       _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00));
    __m128i reduced = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), polynomial, 0x10);
    reduced = _mm_clmulepi64_si128(_mm_and_si128(reduced, low32), polynomial, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, reduced), 1));
}

bool CanFold() {
    static const bool kCan = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return kCan;
}

#undef DRAVLET_FOLDING

#endif

}  // namespace

std::uint32_t Crc32(ByteView bytes) {
    uLong crc = crc32_z(0, nullptr, 0);
    const unsigned char* at = bytes.data();
    std::size_t left = bytes.size();
#if defined(__x86_64__)
    if (left >= 64 && CanFold()) {
        const std::size_t folded = left & ~std::size_t{15};
        crc = ~FoldedCrc(at, folded, ~static_cast<std::uint32_t>(crc));
        at += folded;
        left -= folded;
    }
#endif
    return static_cast<std::uint32_t>(crc32_z(crc, at, left));
}

}  // namespace patchcodec
