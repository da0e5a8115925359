// Identifying synthetic images: the layout, the decoded header, the panel's nine labels and the
// console report, case by case.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "identification.h"
#include "image_fixture.h"
#include "recording_backend.h"
#include "stdoutcapture.h"
#include "swcview.h"
#include "swcwindow.h"

namespace {

using fixture::HeaderFields;
using fixture::Image;
using fixture::kHeaderedChecksumPair;
using fixture::kHeaderedHiRomHeader;
using fixture::kHeaderedLoRomHeader;
using fixture::kHeaderlessChecksumPair;
using fixture::kHeaderlessHiRomHeader;
using fixture::kHeaderlessLoRomHeader;
using fixture::kMbit;

using fixture::kHeadered8Mbit;
using fixture::kHeaderless8Mbit;

// One row's expected outcome, checked twice: against what getcinfo leaves on the panel and against
// the value IdentifyImage returns. The rows in kCases fill it by position, so inserting or
// reordering a field silently shifts the numbers that follow it in each row.
struct Expected {
    // In the cases below, 0 and 1 go with LoROM layouts with and without a copier header, 2 and 3
    // with HiROM layouts with and without one. A headered HiROM image with 0x01 in byte 4 gets 4,
    // and the mark in byte 15 gives 7. The first label has to name the same format.
    int format;
    int h;
    int kk;
    // The distance in bytes from where the header sits in a headered LoROM image. Without the
    // 512-byte copier header it is -512, for a headered HiROM image 32768, and for a headerless
    // HiROM image 32768 - 512 = 32256. It tells where the header was read, so a late check that
    // turns the format into 3 still leaves it at -512, as in HeaderlessMapByteMarksHiRom.
    int hdrbase;
    // In Kbit, which is 8 << exponent: exponent 3 gives 64, and 21, the largest one accepted,
    // gives 16777216. Exponent 0 means no RAM and gives 0 instead of 8, and an implausible
    // exponent ends as 0 too.
    int ramsize;
    // An int and not a byte, because a maker given as two characters can fall outside 0 to 255.
    // "A4" gives 10 * 16 + 4 = 164, but lower-case "a4" gives 42 * 16 + 4 = 676, and a first
    // character of 0x80, taken as a signed char, gives (-128 - 48) * 16 = -2816.
    int maker;
    // Format, Title, Size, Version, Country, Maker, Battery Ram, High-Rom, Intro/Trainer.
    std::array<const char*, 9> labels;
    // What follows the banner.
    const char* console;
    // Left out by the rows that expect no notice. The limit is on the length of the whole file,
    // copier header included: 32767 bytes raise the notice and 32768 do not. TitleCutByEndOfFile
    // stays quiet with 32714 bytes of data, because its 512 header bytes lift the file over the
    // limit.
    bool alert = false;
};

// Pairs an image with its expected outcome. The rows are built when the program's statics are
// initialised, so the helpers that build them must not depend on a window, a backend or a
// directory, which exist only while a test runs.
struct Case {
    // Becomes the last part of the test's name, so it must be unique within kCases and made of
    // letters and digits only. GoogleTest refuses to register a duplicate or malformed name.
    const char* name;
    Image image;
    Expected expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as Case. Without it, a failing case would be printed as a dump of the object's bytes.
void PrintTo(const Case& identification, std::ostream* out) {
    *out << identification.name;
}

// A common header: 8 Mbit, no battery RAM, U.S.A., Nintendo, version 1.0.
HeaderFields Plain(const char* title) {
    // The size exponent counts Kbyte: 2^10 Kbyte is 1024 Kbyte, or 8 Mbit. That matches the
    // default length of the two LoROM helpers, so a row using both shows neither a trainer nor a
    // [Multi File] marker unless it changes something else.
    return {.title = title, .sizeExponent = 10, .country = 1, .maker = 0x01};
}

// Serves the rows where the country changes the maker's name. Code 0x92 reads differently for
// countries 0 and 1, and 0x51 has a name in makernames yet is expected as <<INVALID>> for country
// 4, while its neighbour 0x52 keeps its name there.
HeaderFields WithMaker(int country, int maker) {
    // Braced initialisation rejects a narrowing conversion from a non-constant int, hence the
    // casts below. They keep the low eight bits only, so an argument of 0x100 would turn into 0
    // without a diagnostic.
    return {.title = "MAKER",
            .sizeExponent = 10,
            .country = static_cast<std::uint8_t>(country),
            .maker = static_cast<std::uint8_t>(maker)};
}

// The header is placed at the LoROM position for a file with no copier header, and the Image comes
// back by value so that a row can chain further changes onto it. Choose the length together with
// the declared size: 4 Mbit of file under a header declaring 8 gives a [Multi File] marker, while
// 8 Mbit under one declaring 4 gives a trainer of 524288 bytes.
Image HeaderlessLoRom(const HeaderFields& fields, off_t length = kHeaderless8Mbit) {
    return Image(length).Header(kHeaderlessLoRomHeader, fields);
}

// Here the length counts the 512 bytes of the copier header as well, so a caller passing its own
// length has to add them. 4 * kMbit + 512 + 1024 is a 4 Mbit image with 1024 bytes left over,
// which the last label reports.
Image HeaderedLoRom(const HeaderFields& fields, off_t length = kHeadered8Mbit) {
    return Image(length).Header(kHeaderedLoRomHeader, fields);
}

// clang-format off
const Case kCases[] = {
    // Layouts: the length decides whether a copier header is there, the checksum pair whether
    // the image is HiROM.
    {"HeaderlessByLength",
     HeaderlessLoRom({.title = "SUPER TEST", .sizeExponent = 10, .ramExponent = 3, .country = 1,
         .maker = 0x01, .version = 1}),
     {1, 0, 0, -512, 64, 0x01,
      {"Multi Game Doctor II", "SUPER TEST", "8 Mbit", "1.1", "U.S.A.", "Nintendo", "64 Kbit",
       "No", "No"},
      " (NTSC)\n"}},
    {"HeaderedByLength",
     HeaderedLoRom({.title = "SUPER TEST", .sizeExponent = 10, .country = 2, .maker = 0x08}),
     {0, 0, 0, 0, 0, 0x08,
      {"Super Magicom (SMC)", "SUPER TEST", "8 Mbit", "1.0", "Europe, Australia, Oceania and Asia",
       "Capcom", "0 Kbit", "No", "No"},
      " (PAL)\n"}},
    {"HeaderlessHiRomComplementZero",
     Image(kHeaderless8Mbit)
        .ChecksumPair(kHeaderlessChecksumPair, 0x0000, 0xFFFF)
        .Header(kHeaderlessHiRomHeader, {.title = "HIROM GAME", .sizeExponent = 10,
            .ramExponent = 1, .country = 0, .maker = 0xC3}),
     {3, 1, 0, 32256, 16, 0xC3,
      {"Multi Game Doctor II/Game Boxer", "HIROM GAME", "8 Mbit", "1.0", "Japan", "Square",
       "16 Kbit", "Yes", "No"},
      " (NTSC)\n [Multi File]"}},
    {"HeaderedHiRomPairAddsUp",
     Image(kHeadered8Mbit)
        .ChecksumPair(kHeaderedChecksumPair, 0x1234, 0xEDCB)
        .Header(kHeaderedHiRomHeader, {.title = "HIROM GAME", .sizeExponent = 10, .country = 0x0D,
            .maker = 0xB2, .version = 2}),
     {2, 1, 0, 32768, 0, 0xB2,
      {"Super Wild Card (SWC)", "HIROM GAME", "8 Mbit", "1.2", "Korea", "Bandai", "0 Kbit", "Yes",
       "No"},
      " (PAL)\n"}},
    // No pair to go on at either place, and zeros at the LoROM place, which read as a plausible
    // header: the HiROM place the data shows is read (once "High-Rom: No", "0 Mbit", no title).
    {"HiRomWithAZeroChecksumPairReadsItsHiRomPlace",
     fixture::HiRomWithAZeroChecksumPair(),
     {3, 1, 0, 32256, 0, 0,
      {"Multi Game Doctor II/Game Boxer", fixture::kZeroPairTitle, "1 Mbit", "1.0", "Japan",
       "<<INVALID>>", "0 Kbit", "Yes", "No"},
      " (NTSC)\n [Multi File]"}},
    // The same HiROM place beside a LoROM header whose pair holds: the pair decides, as ever.
    {"HiRomPlaceBesideALoRomPairStaysLoRom",
     fixture::HiRomWithAZeroChecksumPair()
        .Header(kHeaderlessLoRomHeader, Plain("LOROM GAME"))
        .ChecksumPair(kHeaderlessLoRomHeader + 0x1C, 0x1234, 0xEDCB),
     {1, 0, 0, -512, 0, 0x01,
      {"Multi Game Doctor II", "LOROM GAME", "8 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "No"},
      " (NTSC)\n [Multi File]"}},
    {"PairOfFfffAndFfffFails",
     HeaderlessLoRom(Plain("LOROM GAME"))
        .ChecksumPair(kHeaderlessChecksumPair, 0xFFFF, 0xFFFF),
     {1, 0, 0, -512, 0, 0x01,
      {"Multi Game Doctor II", "LOROM GAME", "8 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "No"},
      " (NTSC)\n"}},

    // Short images: the notice, then the identification as for any other file.
    {"ShortImageAlertsAndGoesOn",
     Image(32767),
     {0, 0, 0, 0, 0, 0,
      // Under 1 Mbit with no size declared: once "Yes 32255 bytes", the whole image a trainer.
      {"Super Magicom (SMC)", "", "0 Mbit", "1.0", "Japan", "<<INVALID>>", "0 Kbit", "No", "No"},
      " (NTSC)\n", true}},
    {"QuarterMbitDoesNotAlert",
     HeaderlessLoRom({.title = "QUARTER", .sizeExponent = 8, .country = 1, .maker = 0x01}, 32768),
     {1, 0, 0, -512, 0, 0x01,
      // Shorter than it declares: once "Yes 32768 bytes", the whole image a trainer.
      {"Multi Game Doctor II", "QUARTER", "2 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "No"},
      " (NTSC)\n [Multi File]"}},
    // Under 1 Mbit, as 125 of 164 real homebrew images are: once "0 Mbit" and "Yes 32768 bytes".
    {"QuarterMbitShowsItsSizeInKbitAndNoTrainer",
     HeaderlessLoRom({.title = "QUARTER", .sizeExponent = 5, .country = 1, .maker = 0x01}, 32768),
     {1, 0, 0, -512, 0, 0x01,
      {"Multi Game Doctor II", "QUARTER", "256 Kbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "No"},
      " (NTSC)\n"}},
    // Longer than it declares, but under 1 Mbit: no trainer either, as homebrew headers often
    // declare a size of their own (once "Yes 65536 bytes", all of it, then "Yes 32768 bytes").
    {"HalfMbitDeclaringAQuarterHasNoTrainer",
     HeaderlessLoRom({.title = "HALF", .sizeExponent = 5, .country = 1, .maker = 0x01}, 65536),
     {1, 0, 0, -512, 0, 0x01,
      {"Multi Game Doctor II", "HALF", "256 Kbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "No"},
      " (NTSC)\n"}},
    // The homebrew layout most real images have: once "Yes 30720 bytes".
    {"HomebrewOf32KbyteDeclaring16KbitHasNoTrainer",
     fixture::HomebrewOf32Kbyte(),
     {1, 0, 0, -512, 0, 0,
      {"Multi Game Doctor II", fixture::kHomebrewTitle, "16 Kbit", "1.0", "Japan", "<<INVALID>>",
       "0 Kbit", "No", "No"},
      " (NTSC)\n"}},
    {"HeaderedShorterThanItsCopierHeader",
     Image(300)
        .Byte(5, 0x01),
     {0, 0, 4, 0, 0, 0,
      {"Super Magicom (SMC)", "", "0 Mbit", "1.0", "Japan", "<<INVALID>>", "0 Kbit", "No", "No"},
      " (NTSC)\n (FIG SRAM OFF)", true}},
    {"TitleCutByEndOfFile",
     Image(kHeaderedLoRomHeader + 10)
        .Bytes(kHeaderedLoRomHeader, "CUTOFFTITLEXYZ"),
     {0, 0, 0, 0, 0, 0,
      // Once "Yes 32714 bytes": data under 1 Mbit is no trainer.
      {"Super Magicom (SMC)", "CUTOFFTITL", "0 Mbit", "1.0", "Japan", "<<INVALID>>", "0 Kbit",
       "No", "No"},
      " (NTSC)\n"}},
    {"FiveGigabytesDoNotWrap",
     HeaderedLoRom({.title = "LARGE", .sizeExponent = 12, .country = 1, .maker = 0x01},
         5 * (off_t{1} << 30) + 512),
     {0, 0, 0, 0, 0, 0x01,
      {"Super Magicom (SMC)", "LARGE", "32 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "Yes 5364514816 bytes"},
      " (NTSC)\n"}},

    // Copier hints of a headered LoROM image: bytes 4, 5 and 2, a later one replacing an earlier.
    {"HintMagicomIc2",
     HeaderedLoRom(Plain("COPIER"))
        .Byte(4, 0xCC),
     {0, 1, 6, 0, 0, 0x01,
      {"Super Magicom (SMC)", "COPIER", "8 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "Yes",
       "No"},
      " (NTSC)\nSuper Magicom IC2 [Multi File]"}},
    {"HintProFighterFromByte5",
     HeaderedLoRom(Plain("COPIER"))
        .Byte(4, 0xCC)
        .Byte(5, 0x01),
     {0, 0, 4, 0, 0, 0x01,
      {"Super Magicom (SMC)", "COPIER", "8 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "No"},
      " (NTSC)\n (FIG SRAM OFF)"}},
    {"HintProFighterWithSram",
     HeaderedLoRom({.title = "COPIER", .sizeExponent = 10, .ramExponent = 3, .country = 1,
         .maker = 0x01})
        .Byte(4, 0x01),
     {0, 0, 4, 0, 64, 0x01,
      {"Super Magicom (SMC)", "COPIER", "8 Mbit", "1.0", "U.S.A.", "Nintendo", "64 Kbit", "No",
       "No"},
      " (NTSC)\n (FIG SRAM SET)"}},
    {"NoHintFromFurtherPartBitAlone",
     HeaderedLoRom(Plain("COPIER"))
        .Byte(2, 0x40),
     {0, 0, 0, 0, 0, 0x01,
      {"Super Magicom (SMC)", "COPIER", "8 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "No"},
      " (NTSC)\n"}},
    {"HintSuperWildCardFromModeByte",
     HeaderedLoRom(Plain("COPIER"))
        .Byte(2, 0x20)
        .Byte(4, 0xCC)
        .Byte(5, 0x01),
     {0, 0, 2, 0, 0, 0x01,
      {"Super Magicom (SMC)", "COPIER", "8 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "No"},
      " (NTSC)\nSuper Wild Card (SWC)"}},

    // The HiROM copier variant, and what a second reading makes of it.
    {"HeaderedHiRomProFighter",
     Image(kHeadered8Mbit)
        .ChecksumPair(kHeaderedChecksumPair, 0x0000, 0xFFFF)
        .Byte(4, 0x01)
        .Header(kHeaderedHiRomHeader, Plain("FIG HIROM")),
     {4, 1, 0, 32768, 0, 0x01,
      {"Pro Fighter (FIG)", "FIG HIROM", "8 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "Yes",
       "No"},
      " (NTSC)\n"}},
    {"ProFighterReadAgainAsLoRom",
     Image(kHeadered8Mbit)
        .ChecksumPair(kHeaderedChecksumPair, 0x0000, 0xFFFF)
        .Byte(4, 0x01)
        .Header(kHeaderedHiRomHeader, {.title = "NOT HERE", .sizeExponent = 10, .country = 1,
            .maker = 0xFF, .version = 200})
        .Header(kHeaderedLoRomHeader, {.title = "FOUND LOROM", .sizeExponent = 9, .country = 1,
            .maker = 0x01}),
     {0, 0, 0, 0, 0, 0x01,
      {"Super Magicom (SMC)", "FOUND LOROM", "4 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "Yes 524288 bytes"},
      " (NTSC)\n"}},

    // Plausibility: one implausible field is corrected in place, two move the header.
    {"OneImplausibleVersion",
     HeaderlessLoRom({.title = "ONE BAD", .sizeExponent = 10, .country = 1, .maker = 0x01,
         .version = 200}),
     {1, 0, 0, -512, 0, 0x01,
      {"Multi Game Doctor II", "ONE BAD", "8 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "No"},
      " (NTSC)\n"}},
    {"RamExponent21IsTheLargestPlausible",
     HeaderlessLoRom({.title = "BIG RAM", .sizeExponent = 10, .ramExponent = 21, .country = 1,
         .maker = 0x01}),
     {1, 0, 0, -512, 16777216, 0x01,
      {"Multi Game Doctor II", "BIG RAM", "8 Mbit", "1.0", "U.S.A.", "Nintendo", "16777216 Kbit",
       "No", "No"},
      " (NTSC)\n"}},
    {"RamExponentOutOfRangeAlone",
     HeaderlessLoRom({.title = "BIG RAM", .sizeExponent = 10, .ramExponent = 22, .country = 1,
         .maker = 0x01}),
     {1, 0, 0, -512, 0, 0x01,
      {"Multi Game Doctor II", "BIG RAM", "8 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "No"},
      " (NTSC)\n"}},
    {"MakerAndVersionImplausibleReadAgain",
     HeaderlessLoRom({.title = "FIRST", .sizeExponent = 10, .country = 1, .maker = 0xFF,
         .version = 200})
        .Header(kHeaderlessHiRomHeader, {.title = "SECOND", .sizeExponent = 30, .ramExponent = 23,
            .country = 0x0E, .maker = 0xFF, .version = 150}),
     {3, 1, 0, 32256, 0, 0xFF,
      {"Multi Game Doctor II/Game Boxer", "SECOND", "0 Mbit", "1.150", "<<Unknown>>",
       "<<INVALID>>", "0 Kbit", "Yes", "No"},
      " [Multi File]"}},
    {"RamAndSizeImplausibleReadAgain",
     HeaderedLoRom({.title = "FIRST", .sizeExponent = 23, .ramExponent = 22, .country = 1,
         .maker = 0x01})
        .Byte(5, 0x01)
        .Header(kHeaderedHiRomHeader, {.title = "SECOND", .sizeExponent = 12, .ramExponent = 3,
            .country = 1, .maker = 0x01}),
     {2, 1, 4, 32768, 64, 0x01,
      {"Super Wild Card (SWC)", "SECOND", "32 Mbit", "1.0", "U.S.A.", "Nintendo", "64 Kbit", "Yes",
       "No"},
      " (NTSC)\nPro Fighter (FIG) [Multi File]"}},
    {"SizeExponentFiveAndVersionTen",
     HeaderlessLoRom({.title = "TINY", .sizeExponent = 5, .country = 1, .maker = 0x01,
         .version = 10}),
     {1, 0, 0, -512, 0, 0x01,
      // Once "0 Mbit": 2^5 Kbyte is 256 Kbit.
      {"Multi Game Doctor II", "TINY", "256 Kbit", "1.10", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "No"},
      " (NTSC)\n"}},

    // The maker given as two characters.
    {"MakerCodeUpperCase",
     HeaderlessLoRom({.title = "CODED", .sizeExponent = 10, .maker = 0x33, .makerCode = "A4"}),
     {1, 0, 0, -512, 0, 164,
      {"Multi Game Doctor II", "CODED", "8 Mbit", "1.0", "Japan", "Konami", "0 Kbit", "No", "No"},
      " (NTSC)\n"}},
    {"MakerCodeWithTheDigitNine",
     HeaderlessLoRom({.title = "CODED", .sizeExponent = 10, .maker = 0x33, .makerCode = "19"}),
     {1, 0, 0, -512, 0, 0x19,
      {"Multi Game Doctor II", "CODED", "8 Mbit", "1.0", "Japan", "Yanoman", "0 Kbit", "No", "No"},
      " (NTSC)\n"}},
    {"MakerCodeLowerCase",
     HeaderlessLoRom({.title = "CODED", .sizeExponent = 10, .maker = 0x33, .makerCode = "a4"}),
     {1, 0, 0, -512, 0, 676,
      {"Multi Game Doctor II", "CODED", "8 Mbit", "1.0", "Japan", "<<Unknown 2>>", "0 Kbit", "No",
       "No"},
      " (NTSC)\n"}},
    {"MakerCodeNegative",
     HeaderlessLoRom({.title = "CODED", .sizeExponent = 10, .maker = 0x33,
         .makerCode = "\x80" "0"}),
     {1, 0, 0, -512, 0, -2816,
      {"Multi Game Doctor II", "CODED", "8 Mbit", "1.0", "Japan", "<<Unknown 2>>", "0 Kbit", "No",
       "No"},
      " (NTSC)\n"}},

    // Makers whose name depends on the country.
    {"Maker92InJapan",
     HeaderlessLoRom(WithMaker(0, 0x92)),
     {1, 0, 0, -512, 0, 0x92,
      {"Multi Game Doctor II", "MAKER", "8 Mbit", "1.0", "Japan", "Video System", "0 Kbit", "No",
       "No"},
      " (NTSC)\n"}},
    {"Maker92InUsa",
     HeaderlessLoRom(WithMaker(1, 0x92)),
     {1, 0, 0, -512, 0, 0x92,
      {"Multi Game Doctor II", "MAKER", "8 Mbit", "1.0", "U.S.A.", "McO'RIVER", "0 Kbit", "No",
       "No"},
      " (NTSC)\n"}},
    {"MakerCeInUsa",
     HeaderlessLoRom(WithMaker(1, 0xCE)),
     {1, 0, 0, -512, 0, 0xCE,
      {"Multi Game Doctor II", "MAKER", "8 Mbit", "1.0", "U.S.A.", "FCI", "0 Kbit", "No", "No"},
      " (NTSC)\n"}},
    {"Maker51InFinland",
     HeaderlessLoRom(WithMaker(4, 0x51)),
     {1, 0, 0, -512, 0, 0x51,
      {"Multi Game Doctor II", "MAKER", "8 Mbit", "1.0", "Finland", "<<INVALID>>", "0 Kbit", "No",
       "No"},
      " (PAL)\n"}},
    {"Maker52InFinland",
     HeaderlessLoRom(WithMaker(4, 0x52)),
     {1, 0, 0, -512, 0, 0x52,
      {"Multi Game Doctor II", "MAKER", "8 Mbit", "1.0", "Finland", "Activision", "0 Kbit", "No",
       "No"},
      " (PAL)\n"}},

    // Late checks on the final layout.
    {"GameDoctorMark",
     HeaderedLoRom(Plain("GAME DOCTOR"))
        .Byte(15, '3'),
     {7, 1, 7, 0, 0, 0x01,
      {"Game Doctor SF III", "GAME DOCTOR", "8 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "Yes",
       "No"},
      " (NTSC)\nGame Doctor SF III [Multi File]"}},
    {"HeaderlessMapByteMarksHiRom",
     HeaderlessLoRom(Plain("MAPPED"))
        .Byte(32725, 0x92),
     {3, 1, 0, -512, 0, 0x01,
      {"Multi Game Doctor II/Game Boxer", "MAPPED", "8 Mbit", "1.0", "U.S.A.", "Nintendo",
       "0 Kbit", "Yes", "No"},
      " (NTSC)\n [Multi File]"}},
    {"HeaderedMapByteMarksMagicomIc2",
     HeaderedLoRom(Plain("MAPPED"))
        .Byte(33237, 0xFD),
     {0, 1, 6, 0, 0, 0x01,
      {"Super Magicom (SMC)", "MAPPED", "8 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "Yes",
       "No"},
      " (NTSC)\nSuper Magicom IC2 [Multi File]"}},

    // Multi-file markers: a file well short of what its header declares.
    {"FourMbitDeclaringEight",
     HeaderlessLoRom(Plain("HALF"), 4 * kMbit),
     {1, 0, 0, -512, 0, 0x01,
      {"Multi Game Doctor II", "HALF", "8 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No", "No"},
      " (NTSC)\n [Multi File]"}},
    {"SevenMbitDeclaringEight",
     HeaderlessLoRom(Plain("SEVEN"), 7 * kMbit),
     {1, 0, 0, -512, 0, 0x01,
      {"Multi Game Doctor II", "SEVEN", "8 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "No"},
      " (NTSC)\n"}},
    {"JustUnderEightMbitAndHalfKbit",
     HeaderedLoRom({.title = "UNDER", .sizeExponent = 12, .country = 1, .maker = 0x01},
         1049087 + 512),
     {0, 0, 0, 0, 0, 0x01,
      {"Super Magicom (SMC)", "UNDER", "32 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "Yes  511 bytes"},
      " (NTSC)\n [Multi File]"}},
    {"OverEightMbitAndHalfKbit",
     HeaderedLoRom({.title = "OVER", .sizeExponent = 12, .country = 1, .maker = 0x01},
         1049089 + 512),
     {0, 0, 0, 0, 0, 0x01,
      {"Super Magicom (SMC)", "OVER", "32 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "Yes  513 bytes"},
      " (NTSC)\n"}},
    {"MagicomIc2ShortOfItsHeaderTwice",
     HeaderedLoRom({.title = "TWICE", .sizeExponent = 9, .country = 1, .maker = 0x01},
         2 * kMbit + 512)
        .Byte(4, 0xCC),
     {0, 1, 6, 0, 0, 0x01,
      {"Super Magicom (SMC)", "TWICE", "4 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "Yes",
       "No"},
      " (NTSC)\nSuper Magicom IC2 [Multi File] [Multi File]"}},

    // Intro and trainer bytes: beyond the last whole Mbit, or beyond the declared size.
    {"IntroOf1024Bytes",
     HeaderedLoRom({.title = "INTRO", .sizeExponent = 9, .country = 1, .maker = 0x01},
         4 * kMbit + 512 + 1024),
     {0, 0, 0, 0, 0, 0x01,
      {"Super Magicom (SMC)", "INTRO", "4 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "Yes 1024 bytes"},
      " (NTSC)\n"}},
    {"TrainerOf200BytesPadded",
     HeaderedLoRom({.title = "TRAINER", .sizeExponent = 9, .country = 1, .maker = 0x01},
         4 * kMbit + 512 + 200),
     {0, 0, 0, 0, 0, 0x01,
      {"Super Magicom (SMC)", "TRAINER", "4 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "Yes  200 bytes"},
      " (NTSC)\n"}},
    {"EightMbitDeclaringFour",
     HeaderlessLoRom({.title = "TRAILER", .sizeExponent = 9, .country = 1, .maker = 0x01}),
     {1, 0, 0, -512, 0, 0x01,
      {"Multi Game Doctor II", "TRAILER", "4 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "Yes 524288 bytes"},
      " (NTSC)\n"}},

    // The title as shown: katakana decoded, other bytes replaced, at most 21 characters.
    {"TitleDecodedForDisplay",
     HeaderlessLoRom(Plain("AB\xB1\xDF\xA1\x80\x7FZ")),
     {1, 0, 0, -512, 0, 0x01,
      {"Multi Game Doctor II", "AB\xEF\xBD\xB1\xEF\xBE\x9F\xEF\xBD\xA1\xEF\xBF\xBD\xEF\xBF\xBDZ",
       "8 Mbit", "1.0", "U.S.A.", "Nintendo", "0 Kbit", "No", "No"},
      " (NTSC)\n"}},
    // The title is 21 bytes; the 22nd is the map byte (once "ABCDEFGHIJKLMNOPQRSTUV").
    {"TitleOfFullLength",
     HeaderlessLoRom(Plain("ABCDEFGHIJKLMNOPQRSTUV"))
        .Byte(kHeaderlessLoRomHeader + 22, 'X'),
     {1, 0, 0, -512, 0, 0x01,
      {"Multi Game Doctor II", "ABCDEFGHIJKLMNOPQRSTU", "8 Mbit", "1.0", "U.S.A.", "Nintendo",
       "0 Kbit", "No", "No"},
      " (NTSC)\n"}},
    // A FastROM image's map byte 0x30 is the character '0' (once "PLOT PIXEL MODE7 DEMO0").
    {"MapByteOfAFastRomImageIsNoPartOfItsTitle",
     HeaderlessLoRom(Plain("PLOT PIXEL MODE7 DEMO"))
        .Byte(kHeaderlessLoRomHeader + 0x15, 0x30),
     {1, 0, 0, -512, 0, 0x01,
      {"Multi Game Doctor II", "PLOT PIXEL MODE7 DEMO", "8 Mbit", "1.0", "U.S.A.", "Nintendo",
       "0 Kbit", "No", "No"},
      " (NTSC)\n"}},
    // 128 is the largest plausible version, kept as read; '~' is the last plain character.
    {"VersionOf128AndATilde",
     HeaderlessLoRom({.title = "A~B", .sizeExponent = 10, .country = 1, .maker = 0x01,
         .version = 128}),
     {1, 0, 0, -512, 0, 0x01,
      {"Multi Game Doctor II", "A~B", "8 Mbit", "1.128", "U.S.A.", "Nintendo", "0 Kbit", "No",
       "No"},
      " (NTSC)\n"}},
};
// clang-format on

// The banner is "Velk " with the empty version, then two credit lines.
std::string AfterBanner(const std::string& console) {
    // Starting rfind at position 0 makes this a test for a prefix. EXPECT is used because the
    // ASSERT macros return without a value, which does not compile in a function returning a
    // string, so the steps below must also cope with text that has no banner.
    EXPECT_EQ(console.rfind("Velk ", 0), 0u) << console;
    std::size_t end = console.find('\n');
    // Moves on to the second newline. The npos test matters because npos + 1 wraps round to 0, and
    // the search would start again at the beginning of the text.
    end = end == std::string::npos ? end : console.find('\n', end + 1);
    EXPECT_NE(end, std::string::npos) << "no two credit lines in: " << console;
    // For "Velk a\nb\n (NTSC)\n" this yields " (NTSC)\n". With fewer than two newlines the whole
    // text goes back, so the caller's comparison fails and shows what was printed.
    return end == std::string::npos ? console : console.substr(end + 1);
}

// GoogleTest builds a new object of this class for each case, so the directory, the recorded
// alerts and the window start afresh every time. The order of the members matters: they are
// constructed from top to bottom and destroyed from bottom to top.
class Identifying : public testing::TestWithParam<Case> {
protected:
    // The destructor's body runs before any member is destroyed, so the window goes away while the
    // backend and the directory still exist. Windows of this API are ended by Quit and not by
    // delete, which is why the raw pointer is not deleted here.
    ~Identifying() override { window->Quit(); }

    fixture::TempDir directory;
    // Stays above the window so that it is already in place when the window is constructed. It
    // also collects the alerts that the test counts at the end.
    testsupport::RecordingBackend backend;
    SwcWindow* window = new SwcWindow(kMainWindowFrame);
};

// Runs the same file through both routes, first getcinfo on the panel and then IdentifyImage
// directly, and holds both to one Expected. A difference between the routes therefore fails even
// if one of them is right.
TEST_P(Identifying, ReportsWhatTheImageHoldsOnThePanelAndAsAValue) {
    const Case& identification = GetParam();
    const Expected& expected = identification.expected;
    // Kept in a named string because both calls further down take its c_str() pointer, which has
    // to stay valid until the second one returns.
    const std::string path = identification.image.WriteTo(directory.Path(), "image.smc");
    SwcView& view = *window->PanelView();
    // The order is that of Expected::labels, from Format in sview12 to Intro/Trainer in sview20.
    // The loops below pair the entries by index alone, so the two lists have to change together.
    BStringView* const labels[] = {view.sview12, view.sview13, view.sview14,
                                   view.sview15, view.sview16, view.sview17,
                                   view.sview18, view.sview19, view.sview20};
    // Every report sets all nine labels: nothing of an earlier one may stay.
    for (BStringView* label : labels) {
        label->SetText("from an earlier report");
    }

    // The capture encloses the one call and stops before the first check. GoogleTest reports
    // failures on standard output as well, and a check made while capturing would mix its message
    // into the console text.
    StdoutCapture capture;
    capture.Start();
    view.getcinfo(path.c_str());
    const std::string console = capture.Stop();

    EXPECT_EQ(view.format, expected.format);
    // Unlike format, the next three are read as names outside the view, so they outlive one case's
    // window. A value left by an earlier case shows up here if getcinfo does not set it again.
    EXPECT_EQ(h, expected.h);
    EXPECT_EQ(kk, expected.kk);
    EXPECT_EQ(ramsize, expected.ramsize);
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        // Compares characters where EXPECT_EQ would compare two pointers. The label's name goes
        // into the message because the index alone does not tell which view is wrong.
        EXPECT_STREQ(labels[i]->Text(), expected.labels[i]) << "label " << labels[i]->Name();
    }
    // An exact match of all that follows the banner, so repeats and line ends count.
    // MagicomIc2ShortOfItsHeaderTwice relies on this: two separate checks each add a [Multi File],
    // and printing it once would fail.
    EXPECT_EQ(AfterBanner(console), expected.console);

    // The value the panel shows is the identification's, which dravlet-cli reads directly.
    const ::Identification value = IdentifyImage(path.c_str());
    // Stops the test here if the file was not identified, so that the checks below do not bury
    // that one cause under a list of mismatches.
    ASSERT_TRUE(value.identified);
    EXPECT_EQ(value.cartridge.format, expected.format);
    EXPECT_EQ(value.cartridge.h, expected.h);
    EXPECT_EQ(value.cartridge.kk, expected.kk);
    // The header's position and the maker code are compared on the value only. On the panel the
    // maker can be seen just as text, where 676 and -2816 both read <<Unknown 2>>.
    EXPECT_EQ(value.cartridge.hdrbase, expected.hdrbase);
    EXPECT_EQ(value.cartridge.ramsize, expected.ramsize);
    EXPECT_EQ(value.cartridge.maker, expected.maker);
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        EXPECT_EQ(value.report.labels[i], expected.labels[i]) << "line " << i;
    }
    // Compares the complete output, banner included, where the check above skipped the banner.
    EXPECT_EQ(value.Console(), console);
    EXPECT_EQ(value.shortImage, expected.alert);

    // Both routes have run by now, so the alerts counted here are those of the two calls together.
    // Exactly one is expected for a short image: IdentifyImage reports it through shortImage, and
    // a notice of its own would make two.
    if (expected.alert) {
        // Has to be an ASSERT, because the lines below index the first alert and would read past
        // the end of an empty list.
        ASSERT_EQ(backend.Alerts().size(), 1u);
        EXPECT_EQ(backend.Alerts()[0].text, "Image specified is less than .25 Mbit in length.");
        EXPECT_EQ(backend.Alerts()[0].type, B_INFO_ALERT) << "a notice, not a failure";
        EXPECT_EQ(backend.Alerts()[0].buttons, std::vector<std::string>{"OK"});
    } else {
        EXPECT_TRUE(backend.Alerts().empty());
    }
}

// The function at the end names each test after its Case, as in
// Images/Identifying.<test>/HeaderedByLength, instead of by its index. A filter on a name keeps
// working when rows are added in between.
INSTANTIATE_TEST_SUITE_P(Images, Identifying, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

// A chip is named only where the bytes read look like a real header: a cartridge-type byte amid
// data that is no header would warn of chips no image needs.
TEST(ChipOfTheImage, IsNamedWhereTheHeaderLooksRealOnly) {
    fixture::TempDir directory;
    const auto identify = [&directory](const Image& image) {
        // A temporary path string lives until the end of the full expression, so its c_str()
        // pointer is valid for the duration of the call but must not be kept by what it returns.
        return IdentifyImage(image.WriteTo(directory.Path(), "chip.sfc").c_str());
    };
    // A title alone is not enough, so three bytes are added: the map byte 0x20 right behind the 21
    // title bytes, the cartridge type 0x13, and 0x80 as the high byte of the reset vector, which
    // then points into the upper half of the bank. In the type, the low nibble 3 asks for a
    // coprocessor and the high nibble 1 says which.
    const auto laidOut = HeaderlessLoRom(Plain("STAR FOX"))
                             .Byte(kHeaderlessLoRomHeader + 0x15, 0x20)
                             .Byte(kHeaderlessLoRomHeader + 0x16, 0x13)
                             .Byte(kHeaderlessLoRomHeader + 0x3D, 0x80);
    // The identification is a temporary that is gone at the end of this line, yet the pointer is
    // used below. Chip must therefore return text that does not live inside the object.
    const char* chip = identify(laidOut).cartridge.Chip();
    ASSERT_NE(chip, nullptr);
    EXPECT_STREQ(chip, "Super FX");

    // No title, no map byte, no reset vector: nothing there is a header.
    const auto bare = Image(kHeaderless8Mbit).Byte(kHeaderlessLoRomHeader + 0x16, 0x13);
    // The type byte is the same 0x13 that gave a chip above, so only the missing surroundings can
    // account for the null pointer expected here.
    EXPECT_EQ(identify(bare).cartridge.Chip(), nullptr);
}

}  // namespace
