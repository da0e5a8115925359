/*
 * Reads, makes and describes copier headers. MakeCopierHeader and DescribeMode share the mode bits
 * defined here, so a made header reads back with the map and battery RAM range it was given.
 */
#include "copierheader.h"

#include <cstring>

namespace {

constexpr off_t kHeaderlessLengthMask = 1023;

// Bits 3 and 2 of the mode byte: how much battery RAM the cartridge has.
constexpr unsigned char kModeNoRam = 0x0C;
constexpr unsigned char kModeRamUpTo16Kbit = 0x08;
constexpr unsigned char kModeRamUpTo64Kbit = 0x04;
constexpr unsigned char kModeRamMore = 0x00;

constexpr unsigned char kModeRamBits = 0x0C;

// Rounds up to the next range the mode byte can state: 16 gives 0x08, 64 gives 0x04 and 128 gives
// 0x00.
unsigned char RamBits(int ramsize) {
    if (ramsize <= 0) {
        return kModeNoRam;
    }
    if (ramsize <= 16) {
        return kModeRamUpTo16Kbit;
    }
    return ramsize <= 64 ? kModeRamUpTo64Kbit : kModeRamMore;
}

}  // namespace

bool HasCopierHeader(off_t length) {
    return (length & kHeaderlessLengthMask) != 0;
}

uint32_t HeaderBlockCount(const unsigned char* header) {
    return header[0] | header[1] << 8;
}

// Keeps the low 16 bits only: 65536 would be stored as 0, so the caller must stay within
// kLargestBlockCount.
void SetHeaderBlockCount(unsigned char* header, uint32_t blocks) {
    header[0] = static_cast<unsigned char>(blocks);
    header[1] = static_cast<unsigned char>(blocks >> 8);
}

uint64_t BlocksFor(off_t bytes) {
    constexpr auto kBlock = static_cast<off_t>(kCopierBlockSize);
    // 8193 bytes make 2 blocks. Testing the remainder, rather than adding to bytes first, cannot
    // overflow for a huge length.
    return bytes <= 0 ? 0 : static_cast<uint64_t>(bytes / kBlock + (bytes % kBlock != 0 ? 1 : 0));
}

// Without both identification bytes a header is not refused, whatever its type byte holds.
bool IsRefusedHeader(const unsigned char* header) {
    return header[kIdField1] == kIdByte1 && header[kIdField2] == kIdByte2 &&
           header[kFileTypeField] != kGameImageType;
}

void MakeCopierHeader(const MadeHeader& made, unsigned char* header) {
    std::memset(header, 0, kCopierHeaderSize);
    SetHeaderBlockCount(header, made.blocks);
    // HiROM with 64 Kbit and a further part gives 0x40 | 0x30 | 0x04 = 0x74.
    header[kModeField] =
        static_cast<unsigned char>((made.moreParts ? kModeMoreParts : 0) |
                                   (made.hirom ? kModeHiRom : 0) | RamBits(made.ramsize));
    header[kIdField1] = kIdByte1;
    header[kIdField2] = kIdByte2;
    header[kFileTypeField] = kGameImageType;
}

std::string DescribeMadeHeader(const MadeHeader& made) {
    std::string text = made.hirom ? "HiROM, " : "LoROM, ";
    text += made.ramsize > 0 ? std::to_string(made.ramsize) + " Kbit battery RAM, "
                             : "no battery RAM, ";
    text += std::to_string(made.blocks) + (made.blocks == 1 ? " block" : " blocks");
    return text;
}

std::string DescribeMode(unsigned char mode) {
    // Both map bits must be set for HiROM; one alone is described as LoROM.
    std::string text = (mode & kModeHiRom) == kModeHiRom ? "HiROM, " : "LoROM, ";
    switch (mode & kModeRamBits) {
        case kModeNoRam:
            return text + "no battery RAM";
        case kModeRamUpTo16Kbit:
            return text + "up to 16 Kbit battery RAM";
        case kModeRamUpTo64Kbit:
            return text + "up to 64 Kbit battery RAM";
        default:
            return text + "more than 64 Kbit battery RAM";
    }
}
