// dravlet-cli info --hash and --dat run as a user runs them: the hashes are those Python's
// hashlib and zlib gave for the same bytes (fixtures/hashes.txt), and each synthetic image is
// named by its entry in either form of DAT (fixtures/synthetic-*.dat), with or without a copier
// header, as a file or inside a zip; an image the DAT lacks ends the run with 11, after all files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "exitstatus.h"
#include "hash_cases.h"
#include "json_lines.h"
#include "program_run.h"
#include "synthetic_image.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using pythonhashes::HashCase;
using testsupport::JsonLines;
using testsupport::ProgramRun;
using testsupport::RunProgram;
using testsupport::TempDir;

const std::string kLogiqx = DRAVLET_FIXTURES "/synthetic-logiqx.dat";
const std::string kClrMamePro = DRAVLET_FIXTURES "/synthetic-clrmamepro.dat";

// The arguments reach the program as separate strings with no shell between, so names such as
// "Alpha (USA).sfc" need no quoting.
ProgramRun Cli(const std::vector<std::string>& arguments) {
    return RunProgram(DRAVLET_CLI, arguments);
}

std::string Write(const TempDir& directory, const std::string& name, const std::string& bytes) {
    const std::string path = directory.File(name);
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before its path is handed to a child process. Binary mode keeps them unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The digests are taken by position: CRC32, MD5, SHA-1, SHA-256. An array in another order would
// put them under the wrong keys.
json Hashes(const std::array<std::string, 4>& hex, std::size_t bytes) {
    return {
        {"crc32", hex[0]}, {"md5", hex[1]}, {"sha1", hex[2]}, {"sha256", hex[3]}, {"bytes", bytes}};
}

// The cases whose length tells what they hold, as the identification reads a length: a copier
// header exactly when it is no multiple of 1024 bytes.
std::vector<HashCase> CasesTheLengthTells() {
    std::vector<HashCase> cases;
    for (const HashCase& hashCase : pythonhashes::LoadCases()) {
        // Keeps a case when both sides agree. With 512 header and 262144 data bytes the sum is
        // 262656, which leaves 512, so both are true; without the header nothing is left and both
        // are false. A bare image of 1000 bytes would be dropped, because its length suggests a
        // header it does not have.
        if ((hashCase.header > 0) == ((hashCase.header + hashCase.data) % 1024 != 0)) {
            cases.push_back(hashCase);
        }
    }
    return cases;
}

TEST(InfoHash, IsWhatPythonsHashlibAndZlibGive) {
    const std::vector<HashCase> cases = CasesTheLengthTells();
    ASSERT_GE(cases.size(), 4u) << "the fixture has bare and headered cases";
    TempDir directory;
    std::vector<std::string> arguments = {"info", "--json", "--hash"};
    for (const HashCase& hashCase : cases) {
        arguments.push_back(Write(directory,
                                  hashCase.name + (hashCase.header > 0 ? ".smc" : ".sfc"),
                                  synthetic::Image(hashCase.header, hashCase.data, hashCase.seed)));
    }
    const ProgramRun run = Cli(arguments);
    // Synthetic data: no place of it looks like an internal header.
    EXPECT_EQ(run.status, kExitNotAnImage) << run.err;
    const std::vector<json> objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), cases.size()) << run.out;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        json expected = Hashes(cases[i].dataHex, cases[i].data);
        expected["file"] = cases[i].header > 0
                               ? Hashes(cases[i].fileHex, cases[i].header + cases[i].data)
                               : json(nullptr);
        EXPECT_EQ(objects[i]["hash"], expected);
    }
}

TEST(InfoHash, TextLinesNameTheDataAndTheWholeFile) {
    const std::vector<HashCase> cases = pythonhashes::LoadCases();
    const auto headered = std::find_if(cases.begin(), cases.end(),
                                       [](const HashCase& c) { return c.name == "headered-256k"; });
    ASSERT_NE(headered, cases.end());
    TempDir directory;
    const std::string path =
        Write(directory, "game.smc", synthetic::Image(headered->header, headered->data, 4));
    const ProgramRun run = Cli({"info", "--hash", path});
    EXPECT_EQ(run.status, kExitNotAnImage) << run.err;  // synthetic data, as above
    const char* names[] = {"CRC32", "MD5", "SHA-1", "SHA-256"};
    std::string lines;
    for (std::size_t i = 0; i < 4; ++i) {
        lines += std::string(names[i]) + ": " + headered->dataHex[i] + "\n";
    }
    for (std::size_t i = 0; i < 4; ++i) {
        lines += std::string("Whole file ") + names[i] + ": " + headered->fileHex[i] + "\n";
    }
    EXPECT_NE(run.out.find("Intro/Trainer: "), std::string::npos);
    EXPECT_EQ(run.out.substr(run.out.size() - lines.size()), lines) << run.out;
}

// A synthetic image checked against the DATs, as fixtures/make_fixtures.py made its entries, and
// what the DAT must say of it.
struct Listed {
    const char* file;
    std::size_t header;
    std::size_t data;
    // Seeds the data; a header is made from the next number, so Gamma has data of seed 31 behind a
    // header of seed 32.
    std::uint32_t seed;
    const char* status;
    const char* game;  // nullptr: none
    // Null when no data matched, even if a game is named, as for Delta.
    const char* matchedBy;
};

const Listed kImages[] = {
    {"Alpha (USA).sfc", 0, 262144, 11, "verified", "Alpha (USA)", "sha1"},
    // The same data behind a copier header: what the DAT lists is the data without it.
    {"alpha.smc", 512, 262144, 11, "verified", "Alpha (USA)", "sha1"},
    {"Beta (Europe).sfc", 0, 131072, 21, "verified", "Beta (Europe)", "size+crc32"},
    // Listed as a copier file, header and all.
    {"Gamma (Japan).swc", 512, 131072, 31, "verified", "Gamma (Japan)", "sha1+header"},
    {"Delta (USA).sfc", 0, 131072, 42, "data differs", "Delta (USA)", nullptr},
};
// Kept out of the table above, whose rows all name a game.
const Listed kAbsent = {"Unknown.sfc", 0, 131072, 51, "not found", nullptr, nullptr};

json ExpectedDat(const Listed& image) {
    // A std::string made from a null pointer is undefined behaviour, so null is turned into a JSON
    // null first.
    const auto orNull = [](const char* text) { return text ? json(text) : json(nullptr); };
    return {{"game", orNull(image.game)},
            {"rom", image.game ? json(std::string(image.game) + ".sfc") : json(nullptr)},
            {"status", image.status},
            {"matched_by", orNull(image.matchedBy)}};
}

std::string Bytes(const Listed& image) {
    return synthetic::Image(image.header, image.data, image.seed);
}

class InfoDat : public testing::TestWithParam<std::string> {};

TEST_P(InfoDat, NamesEachImagesEntryAsAFileOrInsideAZip) {
    TempDir directory;
    std::vector<archivetest::Member> members;
    std::vector<std::string> arguments = {"info", "--json", "--dat", GetParam()};
    for (const Listed& image : kImages) {
        arguments.push_back(Write(directory, image.file, Bytes(image)));
        // The same bytes go into the zip under a folder, so both routes have to give the same DAT
        // result.
        members.push_back({std::string("set/") + image.file, Bytes(image)});
    }
    const std::string zip = directory.File("set.zip");
    archivetest::WriteArchive(zip, archivetest::Form::kZip, members);
    arguments.push_back(zip);

    const ProgramRun run = Cli(arguments);
    // One image is enough to set the status: Delta's differing data decides it although the other
    // four are verified.
    EXPECT_EQ(run.status, kExitNotInDat) << "Delta's data is not the listed one" << run.err;
    const std::vector<json> objects = JsonLines(run.out);
    const std::size_t count = std::size(kImages);
    ASSERT_EQ(objects.size(), 2 * count) << run.out;
    for (std::size_t i = 0; i < 2 * count; ++i) {
        // The loose files come first and the zip members after them in the same order. With five
        // images, object 7 is 7 % 5 = 2, Gamma inside the zip.
        const Listed& image = kImages[i % count];
        SCOPED_TRACE(objects[i]["path"].dump());
        EXPECT_EQ(objects[i]["dat"], ExpectedDat(image));
        if (i >= count) {
            // A member's path is the zip's path, a colon and the name inside the zip.
            EXPECT_EQ(objects[i]["path"], zip + ":set/" + image.file);
        }
    }
}

TEST_P(InfoDat, EndsWithElevenForAnImageItLacksAfterAllFiles) {
    TempDir directory;
    // The absent image is given first, so finding the second one in the output proves that the run
    // went on after the miss.
    const std::string absent = Write(directory, kAbsent.file, Bytes(kAbsent));
    const std::string found = Write(directory, kImages[0].file, Bytes(kImages[0]));
    const ProgramRun run = Cli({"info", "--dat", GetParam(), absent, found});
    EXPECT_EQ(run.status, kExitNotInDat) << run.err;
    EXPECT_NE(run.out.find("File: " + found), std::string::npos) << "the files after it are read";
    // The newline in front ties the text to the start of a line.
    EXPECT_NE(run.out.find("\nDAT: not in the DAT\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nDAT: Alpha (USA) [verified]\n"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(BothForms, InfoDat, testing::Values(kLogiqx, kClrMamePro),
                         [](const testing::TestParamInfo<std::string>& test) {
                             // Test names may hold only letters, digits and underscores, so the
                             // DAT's path cannot serve as one.
                             return test.param == kLogiqx ? "Logiqx" : "ClrMamePro";
                         });

TEST(InfoDat, TellsTheNameOfAGameWhoseDataDiffers) {
    TempDir directory;
    const ProgramRun run =
        Cli({"info", "--dat", kLogiqx, Write(directory, kImages[4].file, Bytes(kImages[4]))});
    EXPECT_EQ(run.status, kExitNotInDat);
    EXPECT_NE(run.out.find("\nDAT: the name is that of Delta (USA), but the data differs (a hack, "
                           "a bad dump or another revision)\n"),
              std::string::npos)
        << run.out;
}

// A file not read goes before a bad checksum, and that before an image the DAT lacks.
TEST(InfoDat, ExitStatusesTakeTheirOrder) {
    TempDir directory;
    const std::string absent = Write(directory, kAbsent.file, Bytes(kAbsent));
    const std::string missing = directory.File("missing.sfc");
    // Each run keeps the faults of the one before and adds another, so a changed status shows that
    // the new fault outranks the earlier ones.
    EXPECT_EQ(Cli({"info", "--dat", kLogiqx, absent}).status, kExitNotInDat);
    // Synthetic bytes hold no good checksum.
    EXPECT_EQ(Cli({"info", "--verify", "--dat", kLogiqx, absent}).status, kExitBadChecksum);
    EXPECT_EQ(Cli({"info", "--verify", "--dat", kLogiqx, absent, missing}).status,
              kExitImageNotOpened);
}

std::string TextOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A DAT as collectors get one: zipped, in a 7z, one of several in a folder. Each row makes its
// DAT argument in the test's folder; an accepted DAT finds Alpha, and Unknown as its row says.
struct DistributedDat {
    const char* name;
    std::string (*make)(const TempDir& directory);
    const char* unknown;  // the status of Unknown.sfc, or nullptr: the DAT is refused
    // For a refused DAT, what standard error must hold, each @ standing for the row's archive.
    const char* refusal;
};

// A DAT that lists a game named Unknown with other data than Unknown.sfc's.
const std::string kUnknownDat =
    "clrmamepro (\n name \"other\"\n)\ngame (\n name \"Unknown\"\n rom ( name \"Unknown.sfc\" "
    "size 4 crc 01020304 )\n)\n";

std::string Archive(const TempDir& directory, const char* name, archivetest::Form form,
                    const std::vector<archivetest::Member>& members) {
    const std::string path = directory.File(name);
    archivetest::WriteArchive(path, form, members);
    return path;
}

const DistributedDat kDistributedDats[] = {
    {"Zip",
     [](const TempDir& directory) {
         return Archive(directory, "set.zip", archivetest::Form::kZip,
                        {{"readme.txt", "not a DAT"}, {"dats/set.dat", TextOf(kLogiqx)}});
     },
     "not found", nullptr},
    {"SevenZip",
     [](const TempDir& directory) {
         return Archive(directory, "set.7z", archivetest::Form::kSevenZip,
                        {{"set.xml", TextOf(kLogiqx)}});
     },
     "not found", nullptr},
    {"MemberOfAZipOfTwo",
     [](const TempDir& directory) {
         return Archive(directory, "two.zip", archivetest::Form::kZip,
                        {{"a.dat", kUnknownDat}, {"b.dat", TextOf(kClrMamePro)}}) +
                ":b.dat";
     },
     "not found", nullptr},
    // Every .dat and .xml of the folder, whatever else it holds.
    {"Folder",
     [](const TempDir& directory) {
         const std::string folder = directory.File("dats");
         std::filesystem::create_directory(folder);
         Write(directory, "dats/b.XML", TextOf(kLogiqx));
         Write(directory, "dats/a.dat", kUnknownDat);
         Write(directory, "dats/notes.txt", "not a DAT");
         return folder;
     },
     "data differs", nullptr},
    {"ZipOfTwo",
     [](const TempDir& directory) {
         return Archive(directory, "two.zip", archivetest::Form::kZip,
                        {{"a.dat", kUnknownDat}, {"b.dat", TextOf(kClrMamePro)}});
     },
     nullptr, "@ holds 2 DATs; name the one to take as ARCHIVE:MEMBER:\n  @:a.dat\n  @:b.dat\n"},
    {"ZipWithoutADat",
     [](const TempDir& directory) {
         return Archive(directory, "none.zip", archivetest::Form::kZip,
                        {{"readme.txt", "not a DAT"}});
     },
     nullptr, "cannot read the DAT @: it holds no .dat or .xml file\n"},
    // Refused by the size the zip records, before any of it is unpacked.
    {"ZippedPastTheBound",
     [](const TempDir& directory) {
         archivetest::Member huge{"huge.dat", {}};
         huge.zeros = (std::uint64_t{512} << 20) + 1;
         return Archive(directory, "huge.zip", archivetest::Form::kZip, {huge});
     },
     nullptr,
     "cannot use the DAT @:huge.dat: it holds more than 512 MiB, more than any DAT: the "
     "wrong file, or a damaged one\n"},
};

class InfoDistributedDat : public testing::TestWithParam<DistributedDat> {};

TEST_P(InfoDistributedDat, IsReadAsAFileIs) {
    const DistributedDat& row = GetParam();
    TempDir directory;
    const std::string dat = row.make(directory);
    const ProgramRun run =
        Cli({"info", "--json", "--dat", dat, Write(directory, kImages[0].file, Bytes(kImages[0])),
             Write(directory, kAbsent.file, Bytes(kAbsent))});
    if (row.unknown == nullptr) {
        EXPECT_EQ(run.status, kExitUsage) << run.err;
        EXPECT_EQ(run.out, "") << "no image is looked at";
        const std::string archive = dat.substr(0, dat.find(':'));
        std::string expected = row.refusal;
        for (std::size_t at = 0; (at = expected.find('@', at)) != std::string::npos;) {
            expected.replace(at, 1, archive);
            at += archive.size();
        }
        EXPECT_NE(run.err.find(expected), std::string::npos) << expected << "\n" << run.err;
        return;
    }
    EXPECT_EQ(run.status, kExitNotInDat) << run.err;
    const std::vector<json> objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), 2u) << run.out << run.err;
    EXPECT_EQ(objects[0]["dat"], ExpectedDat(kImages[0]));
    EXPECT_EQ(objects[1]["dat"]["status"], row.unknown);
}

INSTANTIATE_TEST_SUITE_P(Forms, InfoDistributedDat, testing::ValuesIn(kDistributedDats),
                         [](const testing::TestParamInfo<DistributedDat>& test) {
                             return test.param.name;
                         });

struct BadDat {
    const char* name;
    const char* text;   // nullptr: no such file
    const char* where;  // what standard error must say after the file's name
};

const BadDat kBadDats[] = {
    {"Missing", nullptr, ": No such file or directory"},
    {"UnclosedXml", "<?xml version=\"1.0\"?>\n<datafile>\n<game name=\"A\">\n", ", line "},
    {"BadCrc",
     "clrmamepro (\n name \"x\"\n)\ngame (\n name \"A\"\n rom ( name \"A.sfc\" size 4 crc "
     "XYZ )\n)\n",
     ", line 6: "},
};

class InfoBadDat : public testing::TestWithParam<BadDat> {};

TEST_P(InfoBadDat, IsRefusedBeforeAnyImageWithItsFileAndLine) {
    TempDir directory;
    const std::string dat = directory.File("bad.dat");
    // For a null text nothing is written, so the path names a file that does not exist.
    if (GetParam().text != nullptr) {
        Write(directory, "bad.dat", GetParam().text);
    }
    const std::string image = Write(directory, kImages[0].file, Bytes(kImages[0]));
    // A good DAT comes before the bad one, which shows that a single unusable DAT is enough to
    // refuse the run.
    const ProgramRun run = Cli({"info", "--dat", kLogiqx, "--dat", dat, image});
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.out, "") << "no image is looked at";
    EXPECT_NE(run.err.find(dat + GetParam().where), std::string::npos) << run.err;
}

// A DAT past any size a DAT has: a sparse file of a terabyte is refused at once, without taking
// its claimed size in memory; a word of 100 MB where a block should start is quoted in short.
TEST(InfoHugeDat, IsRefusedInFewWords) {
    TempDir directory;
    const std::string image = Write(directory, kImages[0].file, Bytes(kImages[0]));
    const std::string sparse = directory.File("sparse.dat");
    std::filesystem::resize_file(Write(directory, "sparse.dat", ""), std::uintmax_t{1} << 40);
    const ProgramRun huge = Cli({"info", "--dat", sparse, image});
    EXPECT_EQ(huge.status, kExitUsage) << huge.err;
    EXPECT_EQ(huge.err, "dravlet-cli info: cannot use the DAT " + sparse +
                            ": it holds more than 512 MiB, more than any DAT: the wrong file, or "
                            "a damaged one\n");

    const std::string word = Write(directory, "word.dat", std::string(100'000'000, 'w'));
    const ProgramRun quoted = Cli({"info", "--dat", word, image});
    EXPECT_EQ(quoted.status, kExitUsage);
    EXPECT_EQ(quoted.err, "dravlet-cli info: cannot use the DAT " + word +
                              ", line 1: expected ( after " + std::string(80, 'w') + "...\n");
}

INSTANTIATE_TEST_SUITE_P(Dats, InfoBadDat, testing::ValuesIn(kBadDats),
                         [](const testing::TestParamInfo<BadDat>& test) {
                             return test.param.name;
                         });

}  // namespace
