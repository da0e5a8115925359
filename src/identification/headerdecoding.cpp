#include "headerdecoding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "cartridgecodes.h"
#include "chips.h"
#include "copierheader.h"
#include "headersigns.h"
#include "imagefile.h"
#include "internalheader.h"
#include "placesverdict.h"

namespace {

// The internal header lies at hdrbase + 33216: ROM offset 0x7FC0 for LoROM, 0xFFC0 for HiROM.
constexpr off_t kInternalHeaderOffset = 33216;
// The map byte is the last byte of the title field as the identification reads it.
static_assert(kMapByteField < kTitleLength);

// Where a HiROM image keeps its checksum complement and checksum.
constexpr off_t kHeaderlessChecksumPair = 65500;
constexpr off_t kHeaderedChecksumPair = 66012;

// The bytes of the copier header that tell which copier wrote the file, all among its first 16.
using CopierBytes = unsigned char[16];
constexpr std::size_t kHintByte4 = 4;
constexpr std::size_t kHintByte5 = 5;
constexpr std::size_t kGameDoctorByte = 15;

constexpr int kLargestVersion = 128;
constexpr int kMakerByteInvalid = 255;
// This maker byte says the maker is given as two hexadecimal characters in front of the header.
constexpr int kMakerByteSeeCode = 0x33;

struct Layout {
    int format;
    int h;
    int hdrbase;
};

constexpr Layout kLayouts[] = {
    {kHeaderedLoRom, 0, 0},
    {kHeaderlessLoRom, 0, -512},
    {kHeaderedHiRom, 1, 32768},
    {kHeaderlessHiRom, 1, 32256},
};

void SetLayout(Cartridge& cartridge, int format) {
    const Layout& layout = kLayouts[format];
    cartridge.format = layout.format;
    cartridge.h = layout.h;
    cartridge.hdrbase = layout.hdrbase;
}

bool IsHeadered(int format) {
    return format == kHeaderedLoRom || format == kHeaderedHiRom || format == kProFighterHiRom;
}

// A HiROM image holds, at its header's position, a little-endian checksum complement and checksum
// that add up to exactly 0xFFFF.
bool ChecksumPairHolds(int image, off_t offset) {
    unsigned char pair[4];
    ReadImageBytes(image, offset, pair, sizeof pair);
    return (pair[0] + 256 * pair[1]) + (pair[2] + 256 * pair[3]) == 0xFFFF;
}

bool ChecksumPairHolds(const HeaderPlaces& places, CartridgeMap map) {
    const auto place = static_cast<std::size_t>(map);
    const InternalHeader& header = places.headers[place];
    return places.held[place] && StoredComplement(header) + StoredChecksum(header) == 0xFFFF;
}

// The value of one character of the two-character maker code: 0..15 for the upper-case
// hexadecimal digits. Other characters give other values, negative ones too, as the character is
// taken as a signed byte; the report shows a maker outside 0..255 as an unknown one.
int MakerCodeDigit(int byte) {
    // NOLINTNEXTLINE(bugprone-signed-char-misuse,cert-str34-c): signed on purpose, see above
    const int character = static_cast<signed char>(byte);
    return character <= '9' ? character - '0' : character - ('A' - 10);
}

enum class Reading { First, Second };

// Reads the internal header of the current layout into the cartridge and returns how many of its
// fields are implausible. The first reading replaces an implausible version by 0; the second keeps
// the version as read, as it keeps everything else it finds there.
int ReadInternalHeader(int image, off_t dataLength, Cartridge& cartridge, Reading reading) {
    const off_t header = cartridge.hdrbase + kInternalHeaderOffset;
    int badcount = 0;

    // The fields lie one after another, from the maker code in front of the header (the extended
    // header, whose last byte names a custom chip) to the vectors: one read takes them all.
    unsigned char bytes[kExtendedHeaderSize + kInternalHeaderSize];
    ReadImageBytes(image, header - static_cast<off_t>(kExtendedHeaderSize), bytes, sizeof bytes);
    InternalHeader whole;
    std::memcpy(whole.data(), bytes + kExtendedHeaderSize, whole.size());
    const unsigned char* const fields = whole.data();
    std::memcpy(cartridge.title, fields, kTitleLength);
    cartridge.cartridgeType = fields[kCartridgeTypeField];
    cartridge.chipSubtype = bytes[kChipSubtypeField];
    // Nothing of the data has been summed: the checksum is the one sign that cannot be looked at.
    cartridge.signs =
        ScoreHeader(cartridge.h == 1 ? CartridgeMap::kHiRom : CartridgeMap::kLoRom, whole,
                    std::nullopt, dataLength > 0 ? static_cast<std::uint64_t>(dataLength) : 0);

    int ramExponent = fields[kRamExponentField];
    if (ramExponent > kLargestRamExponent) {
        ++badcount;
        ramExponent = 0;
    }
    cartridge.ramsize = RamKbit(static_cast<unsigned char>(ramExponent));

    cartridge.country = fields[kCountryField];

    cartridge.maker = fields[kMakerField];
    if (cartridge.maker == kMakerByteInvalid) {
        ++badcount;
    }
    if (cartridge.maker == kMakerByteSeeCode) {
        const unsigned char* const code = bytes + kMakerCodeField;
        cartridge.maker = 16 * MakerCodeDigit(code[0]) + MakerCodeDigit(code[1]);
    }

    cartridge.version = fields[kVersionField];
    if (cartridge.version > kLargestVersion) {
        ++badcount;
        if (reading == Reading::First) {
            cartridge.version = 0;
        }
    }

    int sizeExponent = fields[kSizeExponentField];
    if (sizeExponent > kLargestSizeExponent) {
        ++badcount;
        sizeExponent = 0;
    }
    cartridge.sizeExponent = sizeExponent;
    cartridge.mbit = static_cast<int>((1LL << sizeExponent) * 1024 / kBytesPerMbit);

    return badcount;
}

// Only a headered LoROM image carries copier hints; a later hint replaces an earlier one.
int CopierHint(const CopierBytes& copier) {
    int hint = 0;
    if (copier[kHintByte4] != 0) {
        hint = kHintProFighter;
    }
    if (copier[kHintByte4] == 0xCC) {
        hint = kHintMagicomIc2;
    }
    if (copier[kHintByte5] != 0) {
        hint = kHintProFighter;
    }
    // A mode byte of only the further-part bit says nothing of the copier.
    const int mode = copier[kModeField];
    if (mode > 0 && mode != kModeMoreParts) {
        hint = kHintSuperWildCard;
    }
    return hint;
}

// With two or more implausible fields the header is taken to lie at the other map's position,
// with or without the copier header as found.
void SwitchMap(Cartridge& cartridge) {
    if (IsHeadered(cartridge.format)) {
        SetLayout(cartridge, cartridge.h == 1 ? kHeaderedLoRom : kHeaderedHiRom);
    } else {
        SetLayout(cartridge, cartridge.h == 1 ? kHeaderlessLoRom : kHeaderlessHiRom);
    }
}

// Marks of HiROM and Game Doctor images that the layout test cannot see. The map byte is that of
// the final LoROM layout: offset 32725 without a copier header, 33237 with one.
void ApplyLateChecks(const CopierBytes& copier, Cartridge& cartridge) {
    const int mapByte = cartridge.title[kMapByteField];
    if (cartridge.format == kHeaderlessLoRom && mapByte == 0x92) {
        cartridge.h = 1;
        cartridge.format = kHeaderlessHiRom;
    }
    if (cartridge.format == kHeaderedLoRom) {
        if (mapByte == 0xFD) {
            cartridge.kk = kHintMagicomIc2;
        }
        if (copier[kGameDoctorByte] == '3') {
            cartridge.format = kGameDoctorLoRom;
            cartridge.kk = kHintGameDoctor;
        }
    }
    // Both hints mark the image as HiROM; its header position stays as found.
    if (cartridge.kk == kHintMagicomIc2 || cartridge.kk == kHintGameDoctor) {
        cartridge.h = 1;
    }
}

}  // namespace

Cartridge DecodeImage(int image, off_t length) {
    CopierBytes copier;
    ReadImageBytes(image, 0, copier, sizeof copier);

    Cartridge cartridge;
    int hdrlen;
    if (!HasCopierHeader(length)) {
        hdrlen = 0;
        SetLayout(cartridge, ChecksumPairHolds(image, kHeaderlessChecksumPair) ? kHeaderlessHiRom
                                                                               : kHeaderlessLoRom);
    } else {
        hdrlen = static_cast<int>(kCopierHeaderSize);
        SetLayout(cartridge, ChecksumPairHolds(image, kHeaderedChecksumPair) ? kHeaderedHiRom
                                                                             : kHeaderedLoRom);
    }

    if (cartridge.format == kHeaderedHiRom && copier[kHintByte4] != 0) {
        cartridge.format = kProFighterHiRom;
    }
    if (cartridge.format == kHeaderedLoRom) {
        cartridge.kk = CopierHint(copier);
    }

    // Exact for any length: long double holds every 64-bit length.
    cartridge.filembit = static_cast<float>(static_cast<long double>(length - hdrlen) /
                                            static_cast<long double>(kBytesPerMbit));

    // Whether the data looks like an image, and which map it shows, judged as info --verify does.
    const HeaderPlaces places = ReadHeaderPlaces(image, length);
    PlacesVerdict scored;
    std::string unread;
    const bool judged = JudgePlaces(image, length, places, scored, unread);
    cartridge.looksLikeAnImage = !judged || scored.looksLikeAnImage;

    const off_t dataLength = length - hdrlen;
    const bool implausible = ReadInternalHeader(image, dataLength, cartridge, Reading::First) >= 2;
    // Homebrew that never filled in its checksum gives the layout test nothing to go on, and a
    // LoROM place of zeros reads as a plausible header: the HiROM place the data shows is read as
    // the second reading reads it.
    const bool scoredHiRom = !ChecksumPairHolds(places, CartridgeMap::kLoRom) &&
                             !ChecksumPairHolds(places, CartridgeMap::kHiRom) && judged &&
                             scored.looksLikeAnImage && scored.map == CartridgeMap::kHiRom;
    if (implausible || scoredHiRom) {
        SwitchMap(cartridge);
        ReadInternalHeader(image, dataLength, cartridge, Reading::Second);
    }

    ApplyLateChecks(copier, cartridge);
    return cartridge;
}

const char* Cartridge::Chip() const {
    return signs >= kSignsOfAnImage ? ChipName(cartridgeType, chipSubtype) : nullptr;
}
