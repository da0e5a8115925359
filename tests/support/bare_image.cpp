#include "bare_image.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <tuple>

#include "file_bytes.h"

namespace copiertest {

wire::Bytes BareImage(std::size_t bytes, bool hirom, uint8_t ramExponent, uint32_t seed,
                      bool checksumPair) {
    wire::Bytes image = Pattern(bytes, seed);
    // Where a HiROM header keeps its checksum pair; a LoROM image must not pass that test by
    // chance.
    constexpr std::size_t kHiRomPair = 0xFFDC;
    if (!hirom && bytes >= kHiRomPair + 4) {
        std::fill_n(image.begin() + kHiRomPair, 4, 0);
    }
    const std::size_t header = hirom ? 0xFFC0 : 0x7FC0;
    const char title[] = "DRAVLET TEST IMAGE   ";
    std::memcpy(image.data() + header, title, 21);
    image[header + 0x15] = hirom ? 0x21 : 0x20;  // the map byte
    image[header + 0x16] = 0x00;                 // the cartridge: ROM alone, no chip
    uint8_t sizeExponent = 0;
    while ((std::size_t{1024} << sizeExponent) < bytes) {
        ++sizeExponent;
    }
    image[header + 0x17] = sizeExponent;
    image[header + 0x18] = ramExponent;
    image[header + 0x19] = 1;     // country: USA
    image[header + 0x1A] = 1;     // maker
    image[header + 0x1B] = 0;     // version 1.0
    image[header + 0x3C] = 0x00;  // the reset vector: 0x8000, where the code starts
    image[header + 0x3D] = 0x80;
    // Homebrew and most hacks never fill in the pair: it is zero then.
    const uint16_t complement = checksumPair ? 0x5A5A : 0;
    const uint16_t checksum = checksumPair ? 0xFFFF - complement : 0;
    image[header + 0x1C] = complement & 0xFF;
    image[header + 0x1D] = complement >> 8;
    image[header + 0x1E] = checksum & 0xFF;
    image[header + 0x1F] = checksum >> 8;
    return image;
}

wire::Bytes CopierFile(uint16_t blocks, uint8_t mode, std::array<uint8_t, 3> id) {
    constexpr std::size_t kBlockBytes = 8192;
    // Header bytes that are not set below keep the pattern's values, unlike ExpectedHeader's
    // zeros.
    wire::Bytes image = Pattern(512 + blocks * kBlockBytes);
    image[0] = blocks & 0xFF;
    image[1] = blocks >> 8;
    image[2] = mode;
    std::copy(id.begin(), id.end(), image.begin() + 8);
    return image;
}

wire::Bytes ExpectedHeader(uint16_t blocks, uint8_t mode) {
    wire::Bytes header(512, 0);
    header[0] = blocks & 0xFF;
    header[1] = blocks >> 8;
    header[2] = mode;
    header[8] = 0xAA;
    header[9] = 0xBB;
    header[10] = 0x04;
    return header;
}

std::string WriteChainOfMoreThan65535Blocks(const std::string& folder) {
    constexpr off_t kBlock = 8192;
    // Each count fits 16 bits, but together they make 70000. Only the first part's mode has 0x40
    // set.
    for (const auto& [name, blocks, mode] :
         {std::tuple{"BIG.1", 40000, 0x40 | 0x0C}, std::tuple{"BIG.2", 30000, 0x0C}}) {
        const std::string path = folder + "/" + name;
        testsupport::WriteBytes(
            path, ExpectedHeader(static_cast<uint16_t>(blocks), static_cast<uint8_t>(mode)));
        if (truncate(path.c_str(), 512 + blocks * kBlock) != 0) {
            throw std::runtime_error("cannot make " + path + " sparse");
        }
    }
    return folder + "/BIG.1";
}

}  // namespace copiertest
