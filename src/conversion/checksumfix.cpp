// The internal checksum set right after a patch: the pair written at the place of the map the
// verification scores best, so that info --verify and the panel's layout test read it as sound.
#include <algorithm>

#include "copierheader.h"
#include "memoryverdict.h"
#include "patches.h"

namespace {

void PutWord(unsigned char* at, std::uint16_t value) {
    at[0] = static_cast<unsigned char>(value & 0xFF);
    at[1] = static_cast<unsigned char>(value >> 8);
}

// The size byte that declares the data's size: 1 Kbyte times the power of two that holds it.
unsigned char SizeExponentFor(std::uint64_t dataLength) {
    unsigned char exponent = 0;
    while ((std::uint64_t{1024} << exponent) < dataLength && exponent < kLargestSizeExponent) {
        ++exponent;
    }
    return exponent;
}

}  // namespace

bool FixChecksum(Bytes& image, bool fixSize, std::string& why) {
    Verdict verdict;
    if (!VerifyInMemory(image, verdict, why)) {
        return false;
    }
    if (!verdict.LooksLikeAnImage()) {
        why =
            "no place of its data looks like a Super NES internal header, so there is no "
            "checksum to set";
        return false;
    }
    const std::size_t copierHeader =
        HasCopierHeader(static_cast<off_t>(image.size())) ? kCopierHeaderSize : 0;
    unsigned char* header =
        image.data() + copierHeader + kInternalHeaderOffsets[static_cast<std::size_t>(verdict.map)];
    if (fixSize) {
        header[kSizeExponentField] = SizeExponentFor(image.size() - copierHeader);
    }
    // Any checksum and its complement add the same to the sum (their four bytes always make
    // 2 * 0xFF), so the sum taken over a sound placeholder pair is the one the fixed pair gives.
    PutWord(header + kComplementField, 0xFFFF);
    PutWord(header + kChecksumField, 0x0000);
    if (!VerifyInMemory(image, verdict, why)) {
        return false;
    }
    PutWord(header + kComplementField, static_cast<std::uint16_t>(~verdict.computed));
    PutWord(header + kChecksumField, verdict.computed);
    return true;
}
