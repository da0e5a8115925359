// dravlet-cli info on a collection, run as a user runs it: every image inside a zip, 7z or gz
// identified as the same bytes are in a file of their own, a damaged member refused by its name
// while the others are still read, ARCHIVE:MEMBER, and -r over a folder tree with a link loop.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "exitstatus.h"
#include "file_bytes.h"
#include "image_fixture.h"
#include "json_lines.h"
#include "process_watch.h"
#include "program_run.h"
#include "scoped_variable.h"
#include "synthetic_image.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using archivetest::Form;
using nlohmann::json;
using testsupport::JsonLines;
using testsupport::ProgramRun;
using testsupport::ReadText;
using testsupport::TempDir;

ProgramRun Cli(const std::vector<std::string>& arguments) {
    return testsupport::RunProgram(DRAVLET_CLI, arguments);
}

std::string BytesOf(const fixture::Image& image) {
    const TempDir staging;
    return ReadText(image.WriteTo(staging.Path(), "image"));
}

// Images of different layouts, so that a member shown as another would be seen. Their data is
// a pattern, as a real image's is nowhere near all zero: zeros would pack beyond the ratio an
// archive may unpack to.
const std::string kLoRom = BytesOf(
    fixture::Image(fixture::kHeadered8Mbit)
        .Bytes(fixture::kCopierHeader, synthetic::Pattern(fixture::kHeaderless8Mbit, 11))
        .Header(
            fixture::kHeaderedLoRomHeader,
            {.title = "LOROM GAME", .sizeExponent = 10, .mapByte = 0x20, .resetVector = 0x8000}));
const std::string kHiRom = BytesOf(
    fixture::Image(fixture::kHeaderless8Mbit)
        .Bytes(0, synthetic::Pattern(fixture::kHeaderless8Mbit, 12))
        .ChecksumPair(fixture::kHeaderlessChecksumPair, 0, 0xFFFF)
        .Header(
            fixture::kHeaderlessHiRomHeader,
            {.title = "HIROM GAME", .sizeExponent = 10, .mapByte = 0x21, .resetVector = 0x8000}));

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct FormCase {
    const char* name;
    Form form;
    const char* archive;
};

class InfoOnAnArchive : public testing::TestWithParam<FormCase> {};

// A member is identified as the same bytes are in a file: everything but the path agrees.
TEST_P(InfoOnAnArchive, IdentifiesEachImageAsItsOwnFileWouldBe) {
    TempDir directory;
    const std::string archive = directory.File(GetParam().archive);
    const bool gzip = GetParam().form == Form::kGzip;
    // A gzip holds one file; the other forms hold a game, a text and a game in a folder.
    std::vector<archivetest::Member> members = {{"lorom.smc", kLoRom}};
    if (!gzip) {
        members.push_back({"notes.txt", "not an image"});
        members.push_back({"sub/hirom.sfc", kHiRom});
    }
    archivetest::WriteArchive(archive, GetParam().form, members);
    const std::string before = ReadText(archive);
    std::vector<std::string> files = {directory.File("lorom.smc"), directory.File("hirom.sfc")};
    Write(files[0], kLoRom);
    Write(files[1], kHiRom);
    if (gzip) {
        files.pop_back();
    }

    std::vector<std::string> arguments = {"info", "--json", "--verify", archive};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const ProgramRun run = Cli(arguments);
    EXPECT_EQ(run.err, "");
    std::vector<json> objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), 2 * files.size()) << run.out;
    const std::string lorom = gzip ? "lorom" : "lorom.smc";
    EXPECT_EQ(objects[0]["path"], archive + ":" + lorom);
    if (!gzip) {
        EXPECT_EQ(objects[1]["path"], archive + ":sub/hirom.sfc") << "notes.txt is no image";
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        json fromFile = objects[files.size() + i];
        EXPECT_EQ(fromFile["path"], files[i]);
        fromFile.erase("path");
        objects[i].erase("path");
        EXPECT_EQ(objects[i], fromFile);
    }
    EXPECT_TRUE(ReadText(archive) == before) << "the archive was changed";
}

INSTANTIATE_TEST_SUITE_P(Forms, InfoOnAnArchive,
                         testing::Values(FormCase{"Zip", Form::kZip, "set.zip"},
                                         FormCase{"SevenZip", Form::kSevenZip, "set.7z"},
                                         FormCase{"Gzip", Form::kGzip, "lorom.gz"}),
                         [](const testing::TestParamInfo<FormCase>& test) {
                             return std::string(test.param.name);
                         });

TEST(InfoOnAnArchive, RefusesADamagedMemberByItsNameAndReadsTheOthers) {
    TempDir directory;
    const std::string zip = directory.File("set.zip");
    archivetest::WriteArchive(zip, Form::kZipStored, {{"a.smc", kLoRom}, {"b.sfc", kHiRom}});
    std::string bytes = ReadText(zip);
    bytes[archivetest::OffsetOf(zip, kLoRom) + 70000] ^= 0x01;
    Write(zip, bytes);

    const ProgramRun run = Cli({"info", zip, zip + ":b.sfc"});
    EXPECT_EQ(run.status, kExitImageNotOpened);
    EXPECT_NE(run.err.find("dravlet-cli info: " + zip + ":a.smc is damaged ("), std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("File: " + zip + ":a.smc\n\nVelk Error:  Cannot open input file \"" +
                           zip + ":a.smc.\"\n"),
              std::string::npos)
        << run.out;
    // Once from the archive, once by its name.
    std::size_t shown = 0;
    for (std::size_t at = run.out.find("Title: HIROM GAME"); at != std::string::npos;
         at = run.out.find("Title: HIROM GAME", at + 1)) {
        ++shown;
    }
    EXPECT_EQ(shown, 2u) << run.out;
}

TEST(InfoOnAnArchive, RefusesAZipOfOverlappingMembersAndReadsTheOthers) {
    TempDir directory;
    const std::string bomb = directory.File("bomb.zip");
    archivetest::WriteOverlappingZip(bomb, 8, std::size_t{48} << 20);
    const std::string image = directory.File("lorom.smc");
    Write(image, kLoRom);
    const ProgramRun run = Cli({"info", "--hash", bomb, image});
    EXPECT_EQ(run.status, kExitImageNotOpened);
    EXPECT_EQ(run.err, "dravlet-cli info: " + bomb + ": ZIP: members overlap (a zip bomb?)\n");
    EXPECT_NE(run.out.find("File: " + bomb + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Title: LOROM GAME"), std::string::npos) << run.out;
}

// A 7z whose image follows a gigabyte of zeros in one solid block: reaching the image decodes the
// whole gigabyte, some seconds of work. A signal meanwhile is acted on at once: info, which takes
// no signal for itself, ends by it; transfer, which ends its work cleanly on one, ends with
// 128 + the signal's number.
struct SignalCase {
    const char* name;
    const char* command;
    int status;  // -1: ended by the signal itself
};

class SignalDuringAnArchiveRead : public testing::TestWithParam<SignalCase> {
protected:
    static void SetUpTestSuite() {
        sDirectory = new TempDir;
        archivetest::WriteArchive(
            sDirectory->File("big.7z"), Form::kSevenZipDeflated,
            {{"zeros.bin", "", false, std::uint64_t{1} << 30}, {"lorom.smc", kLoRom}});
    }
    static void TearDownTestSuite() {
        delete sDirectory;
        sDirectory = nullptr;
    }
    static TempDir* sDirectory;
};

TempDir* SignalDuringAnArchiveRead::sDirectory = nullptr;

// Left to its end, the same read passes over the gigabyte without keeping it and reads the image
// as its own file reads.
TEST_F(SignalDuringAnArchiveRead, UnsignalledReadsTheImageAfterTheZeros) {
    const std::string image = sDirectory->File("lorom.smc");
    Write(image, kLoRom);
    const ProgramRun run = Cli({"info", "--json", "--hash", sDirectory->File("big.7z"), image});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<json> objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), 2u) << run.out;
    EXPECT_EQ(objects[0]["path"], sDirectory->File("big.7z") + ":lorom.smc");
    EXPECT_EQ(objects[0]["hash"], objects[1]["hash"]);
    EXPECT_TRUE(objects[0]["hash"].contains("sha1")) << objects[0];
}

TEST_P(SignalDuringAnArchiveRead, IsActedOnWithinASecond) {
    const std::string archive = sDirectory->File("big.7z");
    const TempDir copier;
    const testsupport::ScopedVariable port("DRAVLET_PORT", "sim:" + copier.Path().string());
    testsupport::ChildProgram program(DRAVLET_CLI, {GetParam().command, archive});
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return testsupport::HoldsOpen(program.Pid(), archive); }, std::chrono::seconds(10)))
        << "the archive was never opened";
    const auto signalled = std::chrono::steady_clock::now();
    kill(program.Pid(), SIGTERM);
    const bool ended = testsupport::WaitUntil([&] { return testsupport::Ended(program.Pid()); },
                                              std::chrono::seconds(20));
    const auto took = std::chrono::steady_clock::now() - signalled;
    const ProgramRun run = program.Wait();
    ASSERT_TRUE(ended);
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    if (GetParam().status == -1) {
        EXPECT_EQ(run.signal, SIGTERM);
    } else {
        EXPECT_EQ(run.err, "dravlet-cli: " + archive + ": its read was interrupted (" +
                               strsignal(SIGTERM) + ")\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, SignalDuringAnArchiveRead,
                         testing::Values(SignalCase{"Info", "info", -1},
                                         SignalCase{"Transfer", "transfer", 128 + SIGTERM}),
                         [](const testing::TestParamInfo<SignalCase>& test) {
                             return std::string(test.param.name);
                         });

TEST(InfoOnAnArchive, RefusesAFileThatIsNoArchive) {
    TempDir directory;
    const std::string zip = directory.File("set.zip");
    Write(zip, kLoRom);
    const ProgramRun run = Cli({"info", "--json", zip});
    EXPECT_EQ(run.status, kExitImageNotOpened);
    const std::vector<json> objects = JsonLines(run.out);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]["path"], zip);
    EXPECT_EQ(objects[0]["error"].get<std::string>().rfind(zip + ": not a readable zip", 0), 0u)
        << objects[0];
    EXPECT_FALSE(objects[0].contains("labels")) << "the zip's own bytes are no image";
}

// A tree as collections keep one: images and archives among other files, a link back up the tree.
TEST(InfoRecursive, WalksTheTreeInOrderOnceAndSumsItUp) {
    TempDir directory;
    const fs::path tree = directory.Path() / "roms";
    fs::create_directories(tree / "b-sub" / "deeper");
    Write(tree / "c.smc", kLoRom);
    Write(tree / "a.sfc", kHiRom);
    Write(tree / "notes.txt", "not an image");
    archivetest::WriteArchive(tree / "b-sub" / "set.zip", Form::kZip,
                              {{"x.smc", kLoRom}, {"y.sfc", kHiRom}});
    Write(tree / "b-sub" / "deeper" / "d.sfc", kHiRom);
    fs::create_directory_symlink("../..", tree / "b-sub" / "deeper" / "loop");

    const ProgramRun run = Cli({"info", "-r", "--verify", tree.string()});
    std::vector<std::string> shown;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("File: ", 0) == 0) {
            shown.push_back(line.substr(6));
        }
    }
    const std::string root = tree.string() + "/";
    EXPECT_EQ(shown, (std::vector<std::string>{root + "a.sfc", root + "b-sub/deeper/d.sfc",
                                               root + "b-sub/set.zip:x.smc",
                                               root + "b-sub/set.zip:y.sfc", root + "c.smc"}));
    // The headered LoROM images hold no checksum the fixture filled in; the HiROM ones have a
    // pair, but not the sum of their data.
    EXPECT_EQ(run.status, kExitBadChecksum) << run.err;
    EXPECT_EQ(run.out.substr(run.out.rfind("\n\n") + 2), "5 images: 5 checksum bad\n");
}

TEST(InfoRecursive, TakesNamedMembersAndSaysWhatItCannotWalk) {
    TempDir directory;
    const std::string zip = directory.File("set.zip");
    archivetest::WriteArchive(zip, Form::kZip, {{"x.smc", kLoRom}, {"y.sfc", kHiRom}});
    const std::string missing = directory.File("missing");
    const ProgramRun run = Cli({"info", "-r", zip + ":y.sfc", missing});
    EXPECT_EQ(run.status, kExitImageNotOpened);
    EXPECT_NE(run.out.find("File: " + zip + ":y.sfc\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("dravlet-cli info: " + missing + ": No such file or directory"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.substr(run.out.rfind("\n\n") + 2), "1 image: 1 not read\n");
}

}  // namespace
