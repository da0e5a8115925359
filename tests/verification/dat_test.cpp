// Images checked against the two forms of DAT that fixtures/make_fixtures.py wrote from synthetic
// images with Python's hashlib and zlib; and DATs that must be refused, with the line at fault.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "datfile.h"
#include "datindex.h"
#include "imagehashes.h"
#include "synthetic_image.h"
#include "temp_dir.h"

namespace {

// Hashes an image held in memory as one piece starting at offset 0. The caller states the header's
// size, so here it is not worked out from the length. The checks are EXPECT and not ASSERT because
// an ASSERT can only be used in a function that returns void.
ImageHashes HashesOf(const std::string& bytes, std::size_t copierHeader) {
    ImageHasher hasher;
    std::string error;
    EXPECT_TRUE(hasher.Begin(copierHeader, error)) << error;
    hasher.Add(0, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ImageHashes hashes;
    EXPECT_TRUE(hasher.Finish(hashes, error)) << error;
    return hashes;
}

// A file checked against the synthetic DAT: its name, how it is made (a copier header of header
// bytes before data bytes of seed, as make_fixtures.py makes them), and what the DAT must say.
struct MatchCase {
    const char* what;
    // Only a name handed to the matcher; no file is created under it.
    const char* fileName;
    std::size_t header;
    std::size_t data;
    std::uint32_t seed;
    DatStatus status;
    const char* game;
    // Empty when the data matched nothing, which includes the rows where only the name was
    // recognised.
    const char* matchedBy;
};

const MatchCase kMatchCases[] = {
    {"BareImageBySha1", "Alpha (USA).sfc", 0, 262144, 11, DatStatus::kVerified, "Alpha (USA)",
     "sha1"},
    // The same data behind a copier header: what the DAT lists is the data without it.
    {"HeaderedCopyOfTheBareEntry", "Alpha (USA).smc", 512, 262144, 11, DatStatus::kVerified,
     "Alpha (USA)", "sha1"},
    // The name plays no part once the data is found.
    {"RenamedImage", "alpha.sfc", 0, 262144, 11, DatStatus::kVerified, "Alpha (USA)", "sha1"},
    {"BySizeAndCrc32WithoutSha1", "Beta (Europe).sfc", 0, 131072, 21, DatStatus::kVerified,
     "Beta (Europe)", "size+crc32"},
    {"HeaderedEntryByTheWholeFile", "Gamma (Japan).smc", 512, 131072, 31, DatStatus::kVerified,
     "Gamma (Japan)", "sha1+header"},
    {"NameOfAnEntryOtherData", "Delta (USA).sfc", 0, 131072, 42, DatStatus::kDataDiffers,
     "Delta (USA)", ""},
    // The name's extension is no part of the name, in whatever letters.
    {"NameWithAnotherExtension", "Delta (USA).SWC", 512, 131072, 42, DatStatus::kDataDiffers,
     "Delta (USA)", ""},
    {"NameOfAGameInAFolder", "collection/Delta (USA)", 0, 131072, 42, DatStatus::kDataDiffers,
     "Delta (USA)", ""},
    {"Absent", "Unknown.sfc", 0, 131072, 51, DatStatus::kNotFound, "", ""},
    // Its size and CRC32 are listed, but with a SHA-1 of other data, which decides.
    {"Crc32WithoutTheSha1ListedWithIt", "other.sfc", 0, 131072, 61, DatStatus::kNotFound, "", ""},
    // Two games list the same data: the one the file is named after is the one found.
    {"SharedDataByItsName", "Eta (USA) (Rev 1).sfc", 0, 65536, 71, DatStatus::kVerified,
     "Eta (USA) (Rev 1)", "sha1"},
    {"SharedDataFirstListed", "eta.sfc", 0, 65536, 71, DatStatus::kVerified, "Eta (USA)", "sha1"},
    // Marked never dumped, with this data's hashes and name: neither matches.
    {"NeverDumped", "Theta (USA).sfc", 0, 131072, 81, DatStatus::kNotFound, "", ""},
};

Dat ReadFixture(const std::string& name) {
    const std::string path = std::string(DRAVLET_FIXTURES "/") + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    Dat dat;
    DatError error;
    // The bare name is passed on rather than the full path, and it is what a match later reports
    // as its DAT file.
    EXPECT_TRUE(ReadDat(fd, name, dat, error)) << error.Message();
    close(fd);
    return dat;
}

class DatMatching : public testing::TestWithParam<const char*> {
protected:
    // Runs before each test of the suite, so every test gets a new index holding just the one DAT.
    void SetUp() override { fIndex.Add(ReadFixture(GetParam())); }
    DatIndex fIndex;
};

TEST_P(DatMatching, NamesEachImagesEntry) {
    for (const MatchCase& matchCase : kMatchCases) {
        SCOPED_TRACE(matchCase.what);
        const std::string bytes =
            synthetic::Image(matchCase.header, matchCase.data, matchCase.seed);
        // Hashes and name go in together: the hashes are tried for a verified match, while the
        // name can settle which game is meant or reveal that its data differs.
        const DatMatch match = fIndex.Match(HashesOf(bytes, matchCase.header), matchCase.fileName);
        // One side is made a std::string so that the texts are compared, and a failure prints
        // status names a reader can understand.
        EXPECT_EQ(DatStatusName(match.status), std::string(DatStatusName(matchCase.status)));
        EXPECT_EQ(match.game, matchCase.game);
        EXPECT_EQ(MatchedByName(match), matchCase.matchedBy);
        // An absent image has no entry to describe, so its ROM and DAT file are left unchecked.
        if (match.status != DatStatus::kNotFound) {
            // The entry's ROM name is expected, not the tested file's: "alpha.sfc" has to give
            // "Alpha (USA).sfc".
            EXPECT_EQ(match.rom, std::string(matchCase.game) + ".sfc");
            EXPECT_EQ(match.datFile, GetParam());
        }
    }
}

TEST_P(DatMatching, ReadsTheSetsNameAndEveryRom) {
    const Dat dat = ReadFixture(GetParam());
    EXPECT_EQ(dat.name, "Dravlet synthetic set");
    // Theta (USA), never dumped, is not among them.
    ASSERT_EQ(dat.roms.size(), 7u);
    for (const DatRom& rom : dat.roms) {
        EXPECT_NE(rom.game, "Theta (USA)");
    }
    EXPECT_EQ(dat.roms[1].game, "Beta (Europe)");
    EXPECT_EQ(dat.roms[1].size, 131072u);
    EXPECT_EQ(dat.roms[1].crc32, 0x1d2a33ebu);  // as the fixture lists it
    EXPECT_FALSE(dat.roms[1].sha1.has_value());
}

INSTANTIATE_TEST_SUITE_P(BothForms, DatMatching,
                         testing::Values("synthetic-logiqx.dat", "synthetic-clrmamepro.dat"),
                         [](const testing::TestParamInfo<const char*>& test) {
                             // Derives the test's name from the file name, whose dash and dot are
                             // not allowed in a test name.
                             return std::string(test.param).find("logiqx") != std::string::npos
                                        ? "Logiqx"
                                        : "ClrMamePro";
                         });

TEST(DatLines, TellTheUserWhatWasFound) {
    // Filled in by hand, so the wording is tested without reading a DAT or hashing anything.
    DatMatch match;
    match.status = DatStatus::kVerified;
    match.game = "Super Mario World (USA)";
    EXPECT_EQ(DatLine(match), "DAT: Super Mario World (USA) [verified]");
    match.status = DatStatus::kDataDiffers;
    EXPECT_EQ(DatLine(match),
              "DAT: the name is that of Super Mario World (USA), but the data differs (a hack, a "
              "bad dump or another revision)");
    // A match left at its defaults has to read as not found.
    EXPECT_EQ(DatLine(DatMatch()), "DAT: not in the DAT");
}

// The first DAT added that lists the data names it; a later one adds what the first lacks.
TEST(DatIndex, TakesSeveralDats) {
    DatIndex index;
    index.Add(ReadFixture("synthetic-logiqx.dat"));
    Dat extra;
    DatError error;
    // Seed 99 is not among those in the matching table, so this data is meant to be found through
    // the second DAT alone.
    const std::string bytes = synthetic::Pattern(1024, 99);
    const ImageHashes hashes = HashesOf(bytes, 0);
    // The CRC32 is worked out during the test and written into the DAT text, so this entry needs
    // no fixture. It has no SHA-1, which leaves size and CRC32 to match by.
    const std::string text = "game ( name \"Extra\" rom ( name \"Extra.sfc\" size 1024 crc " +
                             HexCrc32(hashes.data.crc32) + " ) )";
    ASSERT_TRUE(ParseDat(text, "extra.dat", extra, error)) << error.Message();
    index.Add(extra);
    // Seven ROMs from the fixture and one from the text; adding a DAT must not replace what was
    // there.
    EXPECT_EQ(index.RomCount(), 8u);
    // The file name resembles no entry, so only the data can lead to the game.
    const DatMatch match = index.Match(hashes, "x.sfc");
    EXPECT_EQ(match.game, "Extra");
    EXPECT_EQ(match.datFile, "extra.dat");
}

// 100,000 ROMs whose SHA-1s are alike in their first shared bytes and differ in the rest (in their
// last bytes, a counter): found each, without crowding the index's slots, as random ones would.
class AlikeDigests : public testing::TestWithParam<std::size_t> {};

TEST_P(AlikeDigests, SpreadOverTheIndex) {
    const std::size_t shared = GetParam();
    constexpr std::uint32_t kRoms = 100000;
    Dat dat;
    dat.file = "alike.dat";
    for (std::uint32_t n = 0; n < kRoms; ++n) {
        Sha1 sha1;
        sha1.fill(0xA5);
        for (std::size_t i = shared; i < sha1.size(); ++i) {
            sha1[i] = static_cast<unsigned char>((n * 2654435761u) >> (8 * ((i - shared) % 4)));
        }
        sha1[sha1.size() - 1] = static_cast<unsigned char>(n);
        sha1[sha1.size() - 2] = static_cast<unsigned char>(n >> 8);
        sha1[sha1.size() - 3] = static_cast<unsigned char>(n >> 16);
        dat.roms.push_back(DatRom{"G" + std::to_string(n), "G.sfc", {}, {}, sha1});
    }
    const Sha1 last = *dat.roms.back().sha1;
    DatIndex index;
    index.Add(std::move(dat));
    // A fair hash of 100,000 keys in a table at most three quarters full leaves runs of a few
    // dozen slots at the most; a hash of the shared bytes alone would make one run of them all.
    EXPECT_LE(index.LargestSha1Bucket(), 64u);
    ImageHashes hashes;
    hashes.data.sha1 = last;
    EXPECT_EQ(index.Match(hashes, "x.sfc").game, "G" + std::to_string(kRoms - 1));
}

INSTANTIATE_TEST_SUITE_P(SharedBytes, AlikeDigests, testing::Values(8u, 16u),
                         [](const testing::TestParamInfo<std::size_t>& test) {
                             return "First" + std::to_string(test.param);
                         });

// A DAT that cannot be used, and where it goes wrong.
struct BadDat {
    const char* what;
    std::string text;
    std::size_t line;
    std::string reason;
};

// A long word where a block should start.
const std::string kLongWord(1000, 'w');

// GoogleTest finds this by the argument's namespace and uses it to print a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const BadDat& bad, std::ostream* out) {
    *out << bad.what;
}

class RefusedDat : public testing::TestWithParam<BadDat> {};

TEST_P(RefusedDat, IsToldWithItsLineAndReason) {
    Dat dat;
    DatError error;
    EXPECT_FALSE(ParseDat(GetParam().text, "bad.dat", dat, error));
    EXPECT_EQ(error.file, "bad.dat");
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_EQ(error.reason, GetParam().reason);
    // A refused DAT must leave no ROMs behind, even if some were read before the fault.
    EXPECT_TRUE(dat.roms.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedDat,
    testing::Values(
        BadDat{"Empty", " \n\n", 0, "the file is empty"},
        BadDat{"XmlNotClosed",
               "<?xml version=\"1.0\"?>\n<datafile>\n<game name=\"A\">\n"
               "<rom name=\"A.sfc\" size=\"1\" crc=\"00000000\">\n</datafile>\n",
               5, "it is not well-formed XML (Start-end tags mismatch)"},
        BadDat{"XmlOfAnotherKind", "<?xml version=\"1.0\"?>\n\n<catalog><book/></catalog>\n", 3,
               "it is no Logiqx DAT: its outermost element is <catalog>, not <datafile>"},
        BadDat{"XmlSizeNotANumber",
               "<datafile>\n<game name=\"A\">\n<rom name=\"A.sfc\" size=\"12k\" crc=\"1\"/>\n"
               "</game>\n</datafile>\n",
               3, "the size \"12k\" of ROM \"A.sfc\" is not a number of bytes"},
        BadDat{"XmlCrcTooLong",
               "<datafile>\n<game name=\"A\">\n\n<rom name=\"A.sfc\" size=\"1\" "
               "crc=\"123456789\"/>\n</game>\n</datafile>\n",
               4, "the CRC32 \"123456789\" of ROM \"A.sfc\" is not 1 to 8 hexadecimal digits"},
        BadDat{"XmlSha1Short",
               "<datafile><game name=\"A\">\n<rom name=\"A.sfc\" sha1=\"abcd\"/></game></datafile>",
               2, "the SHA-1 \"abcd\" of ROM \"A.sfc\" is not 40 hexadecimal digits"},
        BadDat{"XmlWithoutRoms",
               "<datafile><header><name>x</name></header><game name=\"A\"/></datafile>", 0,
               "it lists no ROM with a SHA-1 or a size and CRC32, so nothing can match it"},
        BadDat{"XmlOnlyNeverDumped",
               "<datafile><game name=\"A\"><rom name=\"A.sfc\" size=\"1\" status=\"nodump\"/>"
               "</game></datafile>",
               0, "it lists no ROM with a SHA-1 or a size and CRC32, so nothing can match it"},
        BadDat{"TextOnlyNeverDumped",
               "game ( name \"A\" rom ( name \"A.sfc\" size 1 crc 0 flags nodump ) )\n", 0,
               "it lists no ROM with a SHA-1 or a size and CRC32, so nothing can match it"},
        BadDat{"TextQuoteNotClosed",
               "clrmamepro ( name \"set\" )\ngame (\n\tname \"A (USA)\n\trom ( name x )\n)\n", 3,
               "a text in double quotes is not closed on its line"},
        BadDat{"TextBlockNotClosed",
               "clrmamepro ( name \"set\" )\n\ngame (\n\tname \"A\"\n\trom ( name \"A.sfc\" size 1 "
               "crc 0 )\n",
               3, "the block game ( opened on this line is not closed"},
        BadDat{"TextKeyWithoutValue", "game (\n\tname \"A\"\n\trom ( name \"A.sfc\" size )\n)\n", 3,
               "the key size has no value"},
        BadDat{"TextCrcNotHex",
               "game (\n\tname \"A\"\n\trom ( name \"A.sfc\" size 1 crc 12G4 )\n)\n", 3,
               "the CRC32 \"12G4\" of ROM \"A.sfc\" is not 1 to 8 hexadecimal digits"},
        BadDat{"TextNoBlock", "This is no DAT.\n", 1, "expected ( after This"},
        BadDat{"TextStrayClose", "game ( name \"A\" )\n)\n", 2, "this ) closes no block"},
        BadDat{"TextQuotedAtTheTop", "\"game\" ( )\n", 1,
               "expected a word starting a block, such as game ( ... )"},
        BadDat{"TextNestedWithoutEnd",
               "game ( a ( b ( c ( d ( e ( f ( g ( h ( i ( j ( k ( l ( "
               "m ( n ( o ( p ( q ( r ( ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) )",
               1, "blocks are nested too deeply"},
        // What the message quotes of the DAT is short and spelled out.
        BadDat{"TextLongWord", kLongWord.c_str(), 1,
               "expected ( after " + std::string(80, 'w') + "..."},
        BadDat{"TextControlAndStrayBytes",
               "game ( name \"A\" rom ( name \"\x1b[2J\xff\xc3\xa9\" size x ) )", 1,
               "the size \"x\" of ROM \"\\x1b[2J\\xffé\" is not a number of bytes"},
        BadDat{"XmlElementNameLong", "<" + std::string(1000, 'e') + "/>", 1,
               "it is no Logiqx DAT: its outermost element is <" + std::string(80, 'e') +
                   "...>, not <datafile>"},
        BadDat{"TextWithoutRoms", "clrmamepro ( name \"set\" )\ngame ( name \"A\" )\n", 0,
               "it lists no ROM with a SHA-1 or a size and CRC32, so nothing can match it"}),
    [](const testing::TestParamInfo<BadDat>& test) { return std::string(test.param.what); });

// What a read takes of a file: never more than the bound, and never memory by the length the file
// claims (a sparse file of a terabyte is refused before a byte is read).
TEST(ReadDat, RefusesWhatHoldsMoreThanTheBound) {
    const int zeros = open("/dev/zero", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(zeros, 0);
    Dat dat;
    DatError error;
    EXPECT_FALSE(ReadDat(zeros, "/dev/zero", dat, error, std::size_t{1} << 20));
    close(zeros);
    EXPECT_EQ(error.Message(),
              "/dev/zero: it holds more than 1 MiB, more than any DAT: the wrong file, or a "
              "damaged one");

    const testsupport::TempDir directory;
    const std::string sparse = directory.File("sparse.dat");
    const int file = open(sparse.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(ftruncate(file, off_t{1} << 40), 0);
    EXPECT_FALSE(ReadDat(file, "sparse.dat", dat, error));
    close(file);
    EXPECT_EQ(error.Message(),
              "sparse.dat: it holds more than 512 MiB, more than any DAT: the wrong file, or a "
              "damaged one");
}

TEST(ReadDat, TakesAFileUpToTheBound) {
    const testsupport::TempDir directory;
    const std::string text = "game ( name \"A\" rom ( name \"A.sfc\" size 1 crc 0 ) )\n";
    const std::string path = directory.File("exact.dat");
    std::ofstream(path, std::ios::binary) << text;
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    Dat dat;
    DatError error;
    EXPECT_TRUE(ReadDat(file, "exact.dat", dat, error, text.size())) << error.Message();
    close(file);
    EXPECT_EQ(dat.roms.size(), 1u);
}

TEST(DatError, MessageNamesTheFileAndLine) {
    EXPECT_EQ((DatError{"sets/snes.dat", 12, "a reason"}).Message(),
              "sets/snes.dat, line 12: a reason");
    EXPECT_EQ((DatError{"sets/snes.dat", 0, "the file is empty"}).Message(),
              "sets/snes.dat: the file is empty");
}

}  // namespace
