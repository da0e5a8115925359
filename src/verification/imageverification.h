// The second opinion on an image: its checksum computed over the ROM data against the one stored
// in its internal header, and its memory map found by scoring. The panel's own reading of the
// image stays as it is; this only looks at the same file again.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "internalheader.h"
#include "mapscore.h"
#include "wholefilereader.h"

struct Verdict {
    // The pair stored in the internal header of the scored map (0 where the data holds none).
    std::uint16_t stored = 0;
    std::uint16_t complement = 0;
    std::uint16_t computed = 0;
    // The stored checksum is the computed one and its complement adds up to 0xFFFF with it.
    bool good = false;
    CartridgeMap map = CartridgeMap::kLoRom;
    // How many of the six signs of a real header the scored map's place shows; the data of an
    // image with fewer than kSignsOfAnImage at every place is no game.
    int signs = 0;
    // The scored map's internal header, and the extended header in the 16 bytes in front of it.
    InternalHeader header{};
    std::array<unsigned char, kExtendedHeaderSize> extended{};

    bool LooksLikeAnImage() const { return signs >= kSignsOfAnImage; }
};

// Reads each image once, from start to end, in large reads through one buffer that it keeps for
// every image it is given, so any size of image takes the same memory.
class ImageVerifier {
public:
    // The verdict on the regular file at path; false, with the reason in error, when it cannot be
    // opened or read to its end. The ROM data is what follows the copier header when the length
    // says there is one (it is not a multiple of 1024 bytes), as the identification takes it.
    bool Verify(const char* path, Verdict& verdict, std::string& error);
    // The same for an image already open as the descriptor image, of size bytes at its open:
    // read by position from its start, the descriptor's own offset neither used nor moved. The
    // scans alongside (the hashes of a collection check) see every byte of the same read. A file
    // larger than any image a copier header can count is refused unread.
    bool VerifyOpen(int image, off_t size, Verdict& verdict, std::string& error,
                    const std::vector<FileScan*>& alongside = {});

private:
    WholeFileReader fReader;
};

// The verdict on an image already in memory, a whole file of size bytes as VerifyOpen takes one
// (a copier header in front where its length says so), scanned where it lies with no read. false,
// with why in error, for a size larger than any image a copier header can count.
bool VerifyImageBytes(const unsigned char* image, std::uint64_t size, Verdict& verdict,
                      std::string& error);
