// The copier header: the 512 bytes in front of the image data of a copier file, which tell the
// copier how many 8 KB blocks follow, how the image is mapped and whether a further part file
// goes on with it. The upload, the identification and dravlet-cli's copier-file tools all read
// and make it by these facts.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t kCopierHeaderSize = 512;
constexpr std::size_t kCopierBlockSize = 8192;
// Bytes 0 and 1 count the blocks, low byte first.
constexpr uint32_t kLargestBlockCount = 0xFFFF;
// The largest file a copier header can stand for: the header and the most blocks it can count.
// Anything larger is no image to read through: a sparse file may claim exabytes.
constexpr uint64_t kLargestCopierFileSize =
    kCopierHeaderSize + uint64_t{kLargestBlockCount} * kCopierBlockSize;

// Offsets of the fields.
constexpr std::size_t kModeField = 2;
constexpr std::size_t kFlagsField = 3;
constexpr std::size_t kIdField1 = 8, kIdField2 = 9, kFileTypeField = 10;

// In the mode byte.
constexpr unsigned char kModeMoreParts = 0x40;  // a further part file follows this one
constexpr unsigned char kModeHiRom = 0x30;
// In the flags byte: the mode that starts the image becomes kForcedMode.
constexpr unsigned char kForcedModeFlag = 0x80;
constexpr unsigned char kForcedMode = 0x30;

// The identification bytes and the file type of a game image, the only type the copier runs.
constexpr unsigned char kIdByte1 = 0xAA, kIdByte2 = 0xBB, kGameImageType = 4;

using CopierHeader = std::array<unsigned char, kCopierHeaderSize>;

// Copier headers are 512 bytes and ROM data comes in whole Kbytes, so a file whose length is a
// multiple of 1024 bytes holds a bare image, and any other one starts with a copier header.
bool HasCopierHeader(off_t length);

uint32_t HeaderBlockCount(const unsigned char* header);
void SetHeaderBlockCount(unsigned char* header, uint32_t blocks);

// The 8 KB blocks that bytes of image data fill, a last partial block counted as a block.
uint64_t BlocksFor(off_t bytes);

// A header with the copier's identification bytes names its file type; only game images go up.
bool IsRefusedHeader(const unsigned char* header);

// The copier header for a bare image of the given blocks: the map (HiROM or LoROM), the battery
// RAM size in Kbit as the identification gives it, and whether a further part file follows.
// Every byte it does not set is 0.
struct MadeHeader {
    uint32_t blocks = 0;
    bool hirom = false;
    int ramsize = 0;
    bool moreParts = false;
};
void MakeCopierHeader(const MadeHeader& made, unsigned char* header);

// "HiROM, 64 Kbit battery RAM, 96 blocks": what a made header holds, in the user's words.
std::string DescribeMadeHeader(const MadeHeader& made);
// "HiROM, no battery RAM": what a mode byte says of the image's map and battery RAM.
std::string DescribeMode(unsigned char mode);
// The bits of the mode byte that say how the image is mapped and how much battery RAM it has:
// the parts of one image must agree on them.
constexpr unsigned char kModeMapAndRam = 0x3C;
