// CRC32 as zlib computes it, the patches' hot loop: a BPS or UPS patch is checked against the
// CRC32s of the whole source and the whole target. libdeflate's folds the bytes with the
// processor's carry-less multiplication where it has one, several times faster than zlib's table
// walk over a whole image.
#include <libdeflate.h>

#include "patchcodec.h"

namespace patchcodec {

std::uint32_t Crc32(ByteView bytes) {
    return libdeflate_crc32(0, bytes.data(), bytes.size());
}

}  // namespace patchcodec
