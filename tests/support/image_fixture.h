// Synthetic image files for the identification's tests: a length, and the bytes that matter at
// their offsets; everything else reads as zero.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace fixture {

constexpr off_t kMbit = 131072;
constexpr off_t kCopierHeader = 512;
// The usual test image: 8 Mbit of data, with a copier header in front or without one.
constexpr off_t kHeadered8Mbit = 8 * kMbit + kCopierHeader;
constexpr off_t kHeaderless8Mbit = 8 * kMbit;

// Where the internal header lies in each layout, and where HiROM keeps its checksum pair.
constexpr off_t kHeaderedLoRomHeader = 33216;
constexpr off_t kHeaderlessLoRomHeader = 32704;
constexpr off_t kHeaderedHiRomHeader = 65984;
constexpr off_t kHeaderlessHiRomHeader = 65472;
constexpr off_t kHeaderedChecksumPair = 66012;
constexpr off_t kHeaderlessChecksumPair = 65500;

// The fields of an internal header that the identification reads.
struct HeaderFields {
    std::string title = {};
    std::uint8_t sizeExponent = 0;
    std::uint8_t ramExponent = 0;
    std::uint8_t country = 0;
    std::uint8_t maker = 0;
    std::uint8_t version = 0;
    // The two characters 16 bytes in front of the header, read when maker is 0x33.
    std::string makerCode = {};
    // With a map byte and a reset vector as well (each written only when not 0), the header
    // looks like a real one, and the data like an image.
    std::uint8_t mapByte = 0;
    std::uint16_t resetVector = 0;
};

// A whole internal header, 64 bytes from the title to the vectors, as a real cartridge holds it:
// the title padded with spaces, the map byte, the size byte, the checksum complement and checksum,
// and the reset vector.
struct CartridgeHeader {
    std::string title = {};
    std::uint8_t mapByte = 0;
    std::uint8_t sizeExponent = 0;
    std::uint16_t complement = 0;
    std::uint16_t checksum = 0;
    std::uint16_t resetVector = 0;

    std::string Bytes() const;
};

// The plain sum of the bytes.
unsigned long ByteTotal(const std::string& bytes);

class Image {
public:
    explicit Image(off_t length) : fLength(length) {}

    Image& Byte(off_t offset, std::uint8_t value);
    Image& Bytes(off_t offset, const std::string& bytes);
    Image& Header(off_t offset, const HeaderFields& fields);
    // A checksum complement and checksum, little-endian words.
    Image& ChecksumPair(off_t offset, std::uint16_t complement, std::uint16_t checksum);

    // Writes the image as a sparse file; bytes placed beyond its length are left out.
    std::string WriteTo(const std::filesystem::path& directory, const std::string& name) const;

private:
    off_t fLength;
    std::vector<std::pair<off_t, std::string>> fBytes;
};

// Two layouts of real homebrew, each the case it is named for.
// 32 KB of LoROM data whose header declares 16 Kbit, as most homebrew headers do.
Image HomebrewOf32Kbyte();
constexpr const char* kHomebrewTitle = "HOMEBREW OF 32 KBYTES";
// 1 Mbit of HiROM data without a copier header whose checksum pair was never filled in (zeros at
// both places), with a title, map byte 0x21 and a reset vector at 0xFFC0 and zeros at 0x7FC0.
Image HiRomWithAZeroChecksumPair();
constexpr const char* kZeroPairTitle = "HIROM HOMEBREW NO SUM";

using testsupport::TempDir;

}  // namespace fixture
