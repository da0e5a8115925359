// The second opinion of info --verify on synthetic images: the checksum over the ROM data, mirrored
// up to the next power of two, and the map found by scoring the places a header can lie.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "checksum.h"
#include "filedescriptor.h"
#include "image_fixture.h"
#include "imageverification.h"
#include "mapscore.h"
#include "placesverdict.h"

namespace {

using fixture::kCopierHeader;
using fixture::kMbit;

std::string Repeated(std::size_t count, unsigned char value) {
    return std::string(count, static_cast<char>(value));
}

Verdict VerifyImage(const fixture::Image& image, const fixture::TempDir& directory) {
    const std::string path = image.WriteTo(directory.Path(), "image.bin");
    ImageVerifier verifier;
    Verdict verdict;
    std::string error;
    EXPECT_TRUE(verifier.Verify(path.c_str(), verdict, error)) << error;
    return verdict;
}

// Runs of bytes at offsets into the ROM data, and the sum the rule makes of them, worked out by
// hand: the largest power-of-two part counts once, the rest as often as it fits into a second
// part of that size.
struct ChecksumCase {
    const char* name;
    off_t dataLength;
    bool headered;
    std::vector<std::pair<off_t, std::string>> runs;
    unsigned long sum;
};

void PrintTo(const ChecksumCase& checksumCase, std::ostream* out) {
    *out << checksumCase.name;
}

class Checksum : public testing::TestWithParam<ChecksumCase> {};

TEST_P(Checksum, IsTheSumOfTheDataMirroredUpToThePowerOfTwo) {
    const ChecksumCase& checksumCase = GetParam();
    const off_t data = checksumCase.headered ? kCopierHeader : 0;
    fixture::Image image(data + checksumCase.dataLength);
    if (checksumCase.headered) {
        // Left out of the sum, as it is no part of the ROM data.
        image.Bytes(0, Repeated(kCopierHeader, 0xFF));
    }
    for (const auto& [offset, bytes] : checksumCase.runs) {
        image.Bytes(data + offset, bytes);
    }
    fixture::TempDir directory;

    EXPECT_EQ(VerifyImage(image, directory).computed, checksumCase.sum % 65536);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Checksum,
    testing::Values(
        // 5000 bytes of 0xFF alone wrap the 16 bits many times over.
        ChecksumCase{"PowerOfTwo4Mbit",
                     4 * kMbit,
                     false,
                     {{0, Repeated(1, 0x01)},
                      {1000, Repeated(5000, 0xFF)},
                      {4 * kMbit - 1, Repeated(1, 0x7F)}},
                     0x01 + 5000 * 0xFF + 0x7F},
        // The run crosses from the 8 Mbit part into the 4 Mbit rest, which counts twice; 8 Mbit
        // is also where the first large read ends.
        ChecksumCase{"Rest12Mbit",
                     12 * kMbit,
                     false,
                     {{0, Repeated(1, 0x11)},
                      {8 * kMbit - 100, Repeated(300, 0xFF)},
                      {12 * kMbit - 1, Repeated(1, 0x44)}},
                     0x11 + 100 * 0xFF + 2 * (200 * 0xFF + 0x44)},
        ChecksumCase{"Rest10Mbit",
                     10 * kMbit,
                     false,
                     {{5, Repeated(1, 0x22)},
                      {8 * kMbit, Repeated(3, 0x10)},
                      {10 * kMbit - 1, Repeated(1, 0x01)}},
                     0x22 + 4 * (3 * 0x10 + 0x01)},
        ChecksumCase{"Rest3Mbit",
                     3 * kMbit,
                     false,
                     {{2 * kMbit - 1, Repeated(1, 0x80)},
                      {2 * kMbit, Repeated(1, 0x40)},
                      {3 * kMbit - 1, Repeated(1, 0x02)}},
                     0x80 + 2 * (0x40 + 0x02)},
        // 11 Mbit: the 3 Mbit rest is itself mirrored to 4 Mbit, then counts twice.
        ChecksumCase{"RestOfARest11Mbit",
                     11 * kMbit,
                     false,
                     {{8 * kMbit, Repeated(1, 0x03)}, {10 * kMbit, Repeated(1, 0x05)}},
                     2 * (0x03 + 2 * 0x05)},
        // 1003 bytes: parts of 512, 256, 128, 64, 32, 8, 2 and 1, none a multiple of 8 but the
        // large ones. The last byte, the 1-byte part, is mirrored into the parts of 2, 8 and 32
        // before it and counts 8 times; a byte of the 8-byte part counts twice.
        ChecksumCase{"HeaderedOddLength",
                     1003,
                     true,
                     {{0, Repeated(1, 0x01)}, {995, Repeated(1, 0x10)}, {1002, Repeated(1, 0x7F)}},
                     0x01 + 2 * 0x10 + 8 * 0x7F},
        ChecksumCase{"Headered3Mbit",
                     3 * kMbit,
                     true,
                     {{2 * kMbit - 1, Repeated(1, 0x80)},
                      {2 * kMbit, Repeated(1, 0x40)},
                      {3 * kMbit - 1, Repeated(1, 0x02)}},
                     0x80 + 2 * (0x40 + 0x02)}),
    [](const testing::TestParamInfo<ChecksumCase>& test) { return test.param.name; });

// What else lies at the HiROM place of an image whose header is elsewhere.
enum class AtHiRomPlace {
    kNothing,
    kSoundPair,   // a pair of words that add up to 0xFFFF, as any data may hold
    kHeaderCopy,  // the same header, map byte and all
};

// An image with one real-looking internal header at the place of its map, its checksum pair sound
// and right or both words zero.
struct MapCase {
    const char* name;
    off_t dataLength;
    bool headered;
    CartridgeMap layout;
    std::uint8_t mapByte;
    std::uint8_t sizeExponent;
    // How often the header's bytes count, copies and mirroring taken together.
    unsigned repeats;
    bool checksummed;
    AtHiRomPlace atHiRomPlace;
};

void PrintTo(const MapCase& mapCase, std::ostream* out) {
    *out << mapCase.name;
}

class Scoring : public testing::TestWithParam<MapCase> {};

TEST_P(Scoring, NamesTheMapOfTheHeaderAndChecksThePair) {
    const MapCase& mapCase = GetParam();
    fixture::CartridgeHeader header{.title = "SCORED IMAGE",
                                    .mapByte = mapCase.mapByte,
                                    .sizeExponent = mapCase.sizeExponent,
                                    .resetVector = 0x8000};
    // The two words of a sound pair add 0xFF + 0xFF, 510, whatever they are.
    const bool decoy = mapCase.atHiRomPlace == AtHiRomPlace::kSoundPair;
    const auto checksum = static_cast<std::uint16_t>(
        mapCase.repeats * (fixture::ByteTotal(header.Bytes()) + (mapCase.checksummed ? 510 : 0)) +
        (decoy ? 510 : 0));
    if (mapCase.checksummed) {
        header.checksum = checksum;
        header.complement = static_cast<std::uint16_t>(~checksum);
    }
    const off_t data = mapCase.headered ? kCopierHeader : 0;
    const off_t place =
        data + static_cast<off_t>(kInternalHeaderOffsets[static_cast<std::size_t>(mapCase.layout)]);
    fixture::Image image(data + mapCase.dataLength);
    image.Bytes(place, header.Bytes());
    if (mapCase.headered) {
        image.Byte(0, 0x40);
    }
    if (decoy) {
        image.Bytes(data + 0xFFC0 + 0x1C, "\x34\x12\xCB\xED");
    }
    if (mapCase.atHiRomPlace == AtHiRomPlace::kHeaderCopy) {
        image.Bytes(data + 0xFFC0, header.Bytes());
    }
    fixture::TempDir directory;

    const Verdict verdict = VerifyImage(image, directory);

    EXPECT_EQ(verdict.map, mapCase.layout);
    EXPECT_EQ(verdict.computed, checksum);
    EXPECT_EQ(verdict.good, mapCase.checksummed);
    EXPECT_EQ(verdict.stored, mapCase.checksummed ? checksum : 0);
    EXPECT_EQ(verdict.complement, mapCase.checksummed ? static_cast<std::uint16_t>(~checksum) : 0);
}

// Size exponents: 9 is 4 Mbit, 10 is 8 Mbit, 13 is 64 Mbit, the mirrored size of 48 Mbit.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Scoring,
    testing::Values(MapCase{"LoRom", 4 * kMbit, false, CartridgeMap::kLoRom, 0x20, 9, 1, true,
                            AtHiRomPlace::kNothing},
                    MapCase{"LoRomUnchecked", 4 * kMbit, false, CartridgeMap::kLoRom, 0x30, 9, 1,
                            false, AtHiRomPlace::kNothing},
                    MapCase{"HiRom", 8 * kMbit, false, CartridgeMap::kHiRom, 0x21, 10, 1, true,
                            AtHiRomPlace::kNothing},
                    MapCase{"HiRomUnchecked", 8 * kMbit, false, CartridgeMap::kHiRom, 0x31, 10, 1,
                            false, AtHiRomPlace::kNothing},
                    MapCase{"HeaderedHiRom", 8 * kMbit, true, CartridgeMap::kHiRom, 0x21, 10, 1,
                            true, AtHiRomPlace::kNothing},
                    // The header lies in the 16 Mbit rest, which the mirroring counts twice.
                    MapCase{"ExHiRom", 48 * kMbit, false, CartridgeMap::kExHiRom, 0x25, 13, 2, true,
                            AtHiRomPlace::kNothing},
                    MapCase{"ExHiRomUnchecked", 48 * kMbit, false, CartridgeMap::kExHiRom, 0x35, 13,
                            2, false, AtHiRomPlace::kNothing},
                    // Both places hold the same header: only the map byte tells them apart.
                    MapCase{"ExHiRomWithItsHeaderAtTheHiRomPlaceToo", 48 * kMbit, false,
                            CartridgeMap::kExHiRom, 0x25, 13, 3, true, AtHiRomPlace::kHeaderCopy},
                    MapCase{"LoRomWithASoundPairAtTheHiRomPlace", 4 * kMbit, false,
                            CartridgeMap::kLoRom, 0x20, 9, 1, false, AtHiRomPlace::kSoundPair}),
    [](const testing::TestParamInfo<MapCase>& test) { return test.param.name; });

// Both images store the checksum their data sums to; in the second the complement is off by one
// bit, and that alone makes the checksum bad.
TEST(Scoring, AChecksumIsGoodOnlyWhenItsComplementMatchesToo) {
    fixture::TempDir directory;
    for (const bool complemented : {true, false}) {
        fixture::CartridgeHeader header{
            .title = "PAIRED", .mapByte = 0x20, .sizeExponent = 9, .resetVector = 0x8000};
        // The checksum counts its own bytes and the complement's: the one that sums to itself.
        bool found = false;
        for (unsigned stored = 0; stored <= 0xFFFF && !found; ++stored) {
            header.checksum = static_cast<std::uint16_t>(stored);
            header.complement = static_cast<std::uint16_t>(~stored ^ (complemented ? 0 : 0x0100));
            found = fixture::ByteTotal(header.Bytes()) % 65536 == stored;
        }
        ASSERT_TRUE(found);
        const Verdict verdict =
            VerifyImage(fixture::Image(4 * kMbit).Bytes(0x7FC0, header.Bytes()), directory);
        EXPECT_EQ(verdict.map, CartridgeMap::kLoRom);
        EXPECT_EQ(verdict.computed, header.checksum) << "complemented: " << complemented;
        EXPECT_EQ(verdict.good, complemented);
    }
}

TEST(Scoring, TiesGoToLoRomAndPlacesBeyondTheDataAreLeftOut) {
    fixture::TempDir directory;
    // Nothing anywhere: every place scores nothing.
    EXPECT_EQ(VerifyImage(fixture::Image(8 * kMbit), directory).map, CartridgeMap::kLoRom);
    // A HiROM header cut off by the end of the data is no header.
    const fixture::CartridgeHeader header{
        .title = "CUT OFF", .mapByte = 0x21, .sizeExponent = 6, .resetVector = 0x8000};
    const fixture::Image cut =
        fixture::Image(0xFFC0 + 0x20).Bytes(0xFFC0, header.Bytes().substr(0, 0x20));
    EXPECT_EQ(VerifyImage(cut, directory).map, CartridgeMap::kLoRom);
}

TEST(Scoring, AHeaderEndingAtTheEndOfTheDataIsHeld) {
    fixture::TempDir directory;
    const fixture::CartridgeHeader header{
        .title = "LAST BYTES", .mapByte = 0x21, .sizeExponent = 6, .resetVector = 0x8000};
    const fixture::Image image = fixture::Image(0xFFC0 + 0x40).Bytes(0xFFC0, header.Bytes());
    EXPECT_EQ(VerifyImage(image, directory).map, CartridgeMap::kHiRom);
}

// Two places alike in every sign but the reset vector: it alone decides, 0x8000 being the lowest
// that counts.
TEST(Scoring, TheResetVectorDecidesBetweenPlacesOtherwiseAlike) {
    fixture::TempDir directory;
    fixture::CartridgeHeader header{.title = "ALIKE", .sizeExponent = 7};
    header.resetVector = 0x7FFF;
    const std::string low = header.Bytes();
    header.resetVector = 0x8000;
    const std::string high = header.Bytes();
    const fixture::Image image = fixture::Image(2 * 0x10000).Bytes(0x7FC0, low).Bytes(0xFFC0, high);
    EXPECT_EQ(VerifyImage(image, directory).map, CartridgeMap::kHiRom);
}

// A header with no other sign of a real one, so that its score is the size point alone: the
// declared size (1 Kbyte << exponent) within one step of the data's, mirrored to a power of two.
struct SizeCase {
    const char* name;
    std::uint8_t exponent;
    std::uint64_t dataLength;
    int score;
};

void PrintTo(const SizeCase& sizeCase, std::ostream* out) {
    *out << sizeCase.name;
}

class SizePoint : public testing::TestWithParam<SizeCase> {};

TEST_P(SizePoint, GoesToASizeWithinAFactorOfTwo) {
    InternalHeader header{};
    header[kSizeExponentField] = GetParam().exponent;
    EXPECT_EQ(ScoreHeader(CartridgeMap::kLoRom, header, 0x1234, GetParam().dataLength),
              GetParam().score);
}

const SizeCase kSizeCases[] = {
    {"TheDatasOwn", 10, 1 << 20, 1},
    {"TwiceTheData", 10, 1 << 19, 1},
    {"HalfTheData", 10, 1 << 21, 1},
    {"FourTimesTheData", 10, 1 << 18, 0},
    {"AQuarterOfTheData", 10, 1 << 22, 0},
    {"TheDataMirrored", 10, 3 << 18, 1},
    {"BeyondTheLargestExponent", kLargestSizeExponent + 1,
     std::uint64_t{1024} << (kLargestSizeExponent + 1), 0},
    {"NoData", 10, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Sizes, SizePoint, testing::ValuesIn(kSizeCases),
                         [](const testing::TestParamInfo<SizeCase>& test) {
                             return test.param.name;
                         });

// Eight bytes at a time and the rest one by one, with the word sums folded every 128 words:
// lengths on both sides of a word and of a fold.
TEST(ByteSum, CountsEveryByteWhateverTheLength) {
    for (const std::size_t length : {1, 7, 8, 9, 15, 1023, 1024, 1025, 1031, 2055}) {
        std::vector<unsigned char> bytes(length, 0xFF);
        bytes.front() = 0x03;
        bytes.back() = 0x01;
        const std::uint64_t expected = length == 1 ? 0x01 : 0x03 + (length - 2) * 0xFF + 0x01;
        EXPECT_EQ(ByteSum(bytes.data(), length), expected) << length << " bytes";
    }
}

TEST(Verification, FilesThatCannotBeReadGiveTheReason) {
    fixture::TempDir directory;
    ImageVerifier verifier;
    Verdict verdict;
    for (const std::string& path :
         {(directory.Path() / "missing").string(), directory.Path().string()}) {
        std::string error;
        EXPECT_FALSE(verifier.Verify(path.c_str(), verdict, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
}

}  // namespace

namespace {

// Whether the data looks like an image, judged from the header places alone where they decide it:
// at a place with two signs besides the checksum, only the computed checksum can decide, and the
// data is read for it; the verdict is always that of the whole read.
TEST(PlacesVerdict, IsTheWholeReadsWhereverTheChecksumCouldChangeIt) {
    fixture::TempDir directory;
    // A printable title and a size that fits: two signs, and a third if the checksum is right.
    fixture::CartridgeHeader header{.title = "TWO SIGNS", .sizeExponent = 7};
    // The data's checksum is its byte total: the header's, its stored checksum's two bytes
    // included, and one byte at the data's start that makes the total the stored checksum.
    const unsigned long rest = fixture::ByteTotal(header.Bytes());
    const unsigned long high = (rest + 254) / 255;
    header.checksum = static_cast<std::uint16_t>(high << 8);
    const auto filler = static_cast<std::uint8_t>(255 * high - rest);
    const std::string right = fixture::Image(kMbit)
                                  .Byte(0, filler)
                                  .Bytes(0x7FC0, header.Bytes())
                                  .WriteTo(directory.Path(), "right.sfc");
    // One more at the start, and the total is the stored checksum no longer.
    const std::string wrong = fixture::Image(kMbit)
                                  .Byte(0, static_cast<std::uint8_t>(filler + 1))
                                  .Bytes(0x7FC0, header.Bytes())
                                  .WriteTo(directory.Path(), "wrong.sfc");
    const std::string zeros = fixture::Image(kMbit).WriteTo(directory.Path(), "zeros.sfc");

    for (const auto& [path, image, decidedUnread] :
         {std::tuple{right, true, false}, std::tuple{wrong, false, false},
          std::tuple{zeros, false, true}}) {
        SCOPED_TRACE(path);
        const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(file.IsOpen());
        const HeaderPlaces places = ReadHeaderPlaces(file.Get(), kMbit);
        EXPECT_EQ(VerdictOfThePlaces(places).has_value(), decidedUnread);
        PlacesVerdict judged;
        std::string error;
        ASSERT_TRUE(JudgePlaces(file.Get(), kMbit, places, judged, error)) << error;
        EXPECT_EQ(judged.looksLikeAnImage, image);
        ImageVerifier verifier;
        Verdict whole;
        ASSERT_TRUE(verifier.Verify(path.c_str(), whole, error)) << error;
        EXPECT_EQ(whole.LooksLikeAnImage(), image);
    }
}

}  // namespace
