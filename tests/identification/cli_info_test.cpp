// dravlet-cli info, run as its own process: the text form, JSON Lines, files that cannot be
// opened among others, and usage errors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "help_text.h"
#include "image_fixture.h"
#include "json_lines.h"
#include "recording_backend.h"
#include "stdoutcapture.h"
#include "swcview.h"
#include "swcwindow.h"

// POSIX leaves the declaration of this variable to the program. RunCli hands it on so that the
// child gets the test's environment.
extern char** environ;

namespace {

using testsupport::JsonLines;
using testsupport::ReadText;

using fixture::kHeaderlessHiRomHeader;
using fixture::kHeaderlessLoRomHeader;
using fixture::kMbit;

// What one finished process left behind. The status is its exit code, or -1 when it did not start
// or was ended by a signal; the peak memory stays 0 if it did not start.
struct CliRun {
    int status;
    std::string out;
    std::string err;
    long peakMemoryKbytes;
};

// Sends the child's output to files instead of pipes: nobody reads while wait4 blocks, and a full
// pipe would stop the child for good. The files are truncated by each run in the same directory,
// so their text is read into the result before returning.
CliRun RunCli(const fixture::TempDir& directory, const std::vector<std::string>& arguments) {
    const std::string out = directory.Path() / "cli.out";
    const std::string err = directory.Path() / "cli.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child that reads its standard input meets the end of file at once instead of waiting on
    // the test's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The array holds pointers into the strings of arguments, which outlive the spawn. posix_spawn
    // wants non-const pointers, hence the casts, and a null pointer at the end; the first entry is
    // the program's own name.
    std::vector<char*> argv{const_cast<char*>(DRAVLET_CLI)};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    pid_t child;
    CliRun run{-1, {}, {}, 0};
    // posix_spawn returns an error number directly, with 0 for success, and does not report
    // through errno.
    if (posix_spawn(&child, DRAVLET_CLI, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        struct rusage usage{};
        // wait4 gives the usage of this one child. The children's total from getrusage would keep
        // the largest peak of all runs so far, and so spoil the memory test.
        wait4(child, &status, 0, &usage);
        // An exit with 6 gives 6, while a crash gives -1, which matches none of the statuses the
        // tests expect.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.peakMemoryKbytes = usage.ru_maxrss;
    } else {
        ADD_FAILURE() << "cannot run " << DRAVLET_CLI;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadText(out);
    run.err = ReadText(err);
    return run;
}

// The full stop stands inside the quotes, right after the path: /t/a is reported as "/t/a.". The
// text form and the JSON "console" value are both compared with this string.
std::string VelkError(const std::string& path) {
    return "\nVelk Error:  Cannot open input file \"" + path + ".\"\n\n";
}

// Two images and three files that are none, in the order given to the command.
class CliInfo : public testing::Test {
protected:
    void SetUp() override {
        // The exponents count doublings of 1 KB: 10 gives 1 MB, shown as 8 Mbit, and 3 gives 8 KB,
        // shown as 64 Kbit. The version byte 1 is shown as 1.1.
        plain = fixture::Image(8 * kMbit)
                    .Header(kHeaderlessLoRomHeader, {.title = "SUPER TEST",
                                                     .sizeExponent = 10,
                                                     .ramExponent = 3,
                                                     .country = 1,
                                                     .maker = 0x01,
                                                     .version = 1})
                    .WriteTo(directory.Path(), "plain.sfc");
        // Shorter than its copier header, with a copier line that ends the report without a
        // newline.
        tiny = fixture::Image(300).Byte(5, 0x01).WriteTo(directory.Path(), "tiny.smc");
        missing = directory.Path() / "missing.smc";
        folder = directory.Path() / "folder";
        fifo = directory.Path() / "fifo";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        // No one writes to this pipe, so a plain blocking open for reading would wait forever; the
        // command has to notice what it is before it reads.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        // The JSON test finds reports by position: 0 is the plain image, 1 to 3 are the ones that
        // cannot be opened, 4 is the tiny one.
        files = {plain, missing, folder, fifo, tiny};
    }

    // The report as the window program prints it.
    std::string ConsoleOf(const std::string& path) {
        // Runs the panel's own code inside the test process, so the expected text follows that
        // code instead of a copy kept here. The capture covers getcinfo alone: it starts once the
        // window is built and stops before the window quits. Quit destroys the window, so there is
        // no delete.
        testsupport::RecordingBackend backend;
        auto* window = new SwcWindow(kMainWindowFrame);
        StdoutCapture capture;
        capture.Start();
        window->PanelView()->getcinfo(path.c_str());
        std::string console = capture.Stop();
        window->Quit();
        return console;
    }

    fixture::TempDir directory;
    std::string plain, tiny, missing, folder, fifo;
    std::vector<std::string> files;
};

TEST_F(CliInfo, TextFormPrintsEachReportWithThePanelLines) {
    std::vector<std::string> arguments{"info"};
    arguments.insert(arguments.end(), files.begin(), files.end());

    const CliRun run = RunCli(directory, arguments);

    // One file that cannot be opened is enough for status 1, though the other files are still
    // reported in full.
    EXPECT_EQ(run.status, 1);
    // Each report starts with the file it is of.
    const auto file = [](const std::string& path) { return "File: " + path + "\n"; };
    // An empty line parts the reports, which is the extra "\n" after each but the last. The "\n"
    // between the tiny image's console text and its labels ends that text's open last line; the
    // plain image's text needs none.
    const std::string expected = file(plain) + ConsoleOf(plain) +
                                 "Format: Multi Game Doctor II\n"
                                 "Title: SUPER TEST\n"
                                 "Size: 8 Mbit\n"
                                 "Version: 1.1\n"
                                 "Country: U.S.A.\n"
                                 "Maker: Nintendo\n"
                                 "Battery Ram: 64 Kbit\n"
                                 "High-Rom: No\n"
                                 "Intro/Trainer: No\n"
                                 "\n" +
                                 file(missing) + VelkError(missing) + "\n" + file(folder) +
                                 VelkError(folder) + "\n" + file(fifo) + VelkError(fifo) + "\n" +
                                 file(tiny) + ConsoleOf(tiny) +
                                 "\n"
                                 "Format: Super Magicom (SMC)\n"
                                 "Title: \n"
                                 "Size: 0 Mbit\n"
                                 "Version: 1.0\n"
                                 "Country: Japan\n"
                                 "Maker: <<INVALID>>\n"
                                 "Battery Ram: 0 Kbit\n"
                                 "High-Rom: No\n"
                                 "Intro/Trainer: No\n";
    // Comparing the whole of standard output also proves that the notices checked below went to
    // standard error and not among the reports.
    EXPECT_EQ(run.out, expected);
    // The notice and the reasons name their files.
    EXPECT_NE(run.err.find(tiny + ": Image specified is less than .25 Mbit in length."),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("\"" + missing +
                           "\" could not be opened as an image: No such file or "
                           "directory"),
              std::string::npos)
        << run.err;
    EXPECT_NE(
        run.err.find("\"" + fifo + "\" could not be opened as an image: it is not a regular file"),
        std::string::npos)
        << run.err;
    // On standard output the folder reads like the other files that cannot be opened; only here is
    // it told apart, with the hint about -r.
    EXPECT_NE(run.err.find(folder + " is a folder: add -r to walk it\n"), std::string::npos)
        << run.err;
}

TEST_F(CliInfo, JsonFormPrintsOneObjectPerFile) {
    std::vector<std::string> arguments{"info", "--json"};
    arguments.insert(arguments.end(), files.begin(), files.end());

    const CliRun run = RunCli(directory, arguments);

    EXPECT_EQ(run.status, 1);
    const std::vector<nlohmann::json> reports = JsonLines(run.out);
    // Stops the test before the fixed indexes below could reach past the end.
    ASSERT_EQ(reports.size(), files.size()) << run.out;

    const nlohmann::json& first = reports[0];
    std::set<std::string> keys;
    for (const auto& item : first.items()) {
        keys.insert(item.key());
    }
    // Sets are compared whole, so a key added to the output or dropped from it fails here, while
    // the order of keys does not matter. The keys "error" and "verify" are absent because they
    // belong to other cases: a file that was not opened, and a run with --verify.
    EXPECT_EQ(keys,
              (std::set<std::string>{"path", "console", "labels", "format", "h", "kk", "hdrbase",
                                     "mbit", "ramsize", "country", "maker", "version", "filembit",
                                     "bytes", "header", "map", "title", "chip", "image"}));
    EXPECT_EQ(first["path"], plain);
    EXPECT_EQ(first["console"], ConsoleOf(plain));
    EXPECT_EQ(first["labels"], (nlohmann::json{{"Format", "Multi Game Doctor II"},
                                               {"Title", "SUPER TEST"},
                                               {"Size", "8 Mbit"},
                                               {"Version", "1.1"},
                                               {"Country", "U.S.A."},
                                               {"Maker", "Nintendo"},
                                               {"Battery Ram", "64 Kbit"},
                                               {"High-Rom", "No"},
                                               {"Intro/Trainer", "No"}}));
    EXPECT_EQ(first["format"], 1);
    EXPECT_EQ(first["h"], 0);
    EXPECT_EQ(first["kk"], 0);
    // This is -512 for a file without the 512-byte copier header and 0 for the tiny image below,
    // which is read as having one.
    EXPECT_EQ(first["hdrbase"], -512);
    EXPECT_EQ(first["mbit"], 8);
    EXPECT_EQ(first["ramsize"], 64);
    EXPECT_EQ(first["country"], 1);
    EXPECT_EQ(first["maker"], 1);
    EXPECT_EQ(first["version"], 1);
    // Megabits are counted as 131072 bytes each, so the 1048576 bytes of this file make exactly
    // 8.0 and can be compared without a tolerance.
    EXPECT_EQ(first["filembit"].get<double>(), 8.0);
    EXPECT_EQ(first["bytes"], 8 * kMbit);
    EXPECT_EQ(first["header"], false);
    EXPECT_EQ(first["map"], "LoROM");
    EXPECT_EQ(first["title"], "SUPER TEST") << "without the spaces that pad it";
    // The key is present with a JSON null, as the set of keys above demands; it is not left out.
    EXPECT_EQ(first["chip"], nullptr);

    const std::string unopened[] = {missing, folder, fifo};
    // Report 1 + i belongs to unopened[i]. The whole object is compared, so a file that was not
    // opened has these three keys and no labels or numbers. The folder shares the reason of the
    // pipe here, without the hint about -r.
    for (std::size_t i = 0; i < std::size(unopened); ++i) {
        const char* reason = i == 0 ? "No such file or directory" : "it is not a regular file";
        EXPECT_EQ(reports[1 + i], (nlohmann::json{{"path", unopened[i]},
                                                  {"console", VelkError(unopened[i])},
                                                  {"error", reason}}));
    }

    const nlohmann::json& last = reports[4];
    EXPECT_EQ(last["console"], ConsoleOf(tiny));
    EXPECT_EQ(last["kk"], 4);
    EXPECT_EQ(last["hdrbase"], 0);
    // The data is 212 bytes short of the copier header.
    EXPECT_EQ(last["filembit"].get<double>(), -212.0 / 131072);
    // This counts the whole file, whereas "filembit" leaves out the 512 bytes of copier header,
    // which is how it comes out below zero for 300 bytes.
    EXPECT_EQ(last["bytes"], 300);
    EXPECT_EQ(last["header"], true);
}

TEST_F(CliInfo, UsageErrorsExitWith2AndAOneLineHint) {
    // The file is a good one, so the misspelt option is the only thing that can be refused.
    const CliRun run = RunCli(directory, {"info", "--jsn", plain});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
}

// Without a file, the usage line and where the help is, as the GNU tools say it.
TEST_F(CliInfo, WithoutAFileShowsItsUsage) {
    const CliRun run = RunCli(directory, {"info"});
    EXPECT_EQ(run.status, 2);
    // The usage goes to standard error, so a program that reads the reports from standard output
    // gets nothing instead of text it cannot parse.
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(run.err,
              "Usage: dravlet-cli info [OPTIONS] FILE...\n"
              "Try 'dravlet-cli info --help' for more.\n");
}

// The help is short; what the output holds (keys, messages) is the manual page's
// (tests/cli/help_test.cpp holds the page to it).
TEST_F(CliInfo, HelpNamesTheOptionsAndTheExitStatuses) {
    const CliRun run = RunCli(directory, {"info", "--help"});

    EXPECT_EQ(run.status, 0);
    // The help is searched as printed, line breaks included, so each of these texts has to stand
    // unbroken on one line.
    for (const char* topic :
         {"--json", "--verify", "--hash", "--dat FILE", "-r,--recursive", "--patch PATCH",
          "Exit status: 0, 1, 2, 6, 8, 11, 12, 13 (man dravlet-cli"}) {
        EXPECT_NE(run.out.find(topic), std::string::npos) << topic;
    }
}

}  // namespace

namespace {

// Writes a 16-bit sum the way the command does, with at least four digits: 2 becomes "0x0002".
// That takes six characters and the closing zero, which fit the eight bytes.
std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// A HiROM image with a right checksum, which the panel reads as HiROM too, and a LoROM image
// without one whose bytes at the HiROM place hold a sound pair, which the panel takes for HiROM.
class CliVerify : public testing::Test {
protected:
    void SetUp() override {
        fixture::CartridgeHeader hiRom{
            .title = "GOOD HIROM", .mapByte = 0x21, .sizeExponent = 10, .resetVector = 0x8000};
        // A sound pair adds 0xFF + 0xFF to the sum, whatever its words; 8 Mbit is mirrored to
        // nothing more.
        goodSum = static_cast<std::uint16_t>(fixture::ByteTotal(hiRom.Bytes()) + 510);
        // The pair is filled in after the bytes were added up with both words still 0; set
        // earlier, its 510 would be counted twice. In 0x1234 and 0xEDCB, for example, 0x12 + 0xED
        // and 0x34 + 0xCB are 0xFF each, and the same holds for every word and its complement.
        hiRom.checksum = goodSum;
        // The ~ works on an int and sets the upper bits too; the cast cuts the result back to 16
        // bits.
        hiRom.complement = static_cast<std::uint16_t>(~goodSum);
        good = fixture::Image(8 * kMbit)
                   .Bytes(kHeaderlessHiRomHeader, hiRom.Bytes())
                   .WriteTo(directory.Path(), "good.sfc");

        const fixture::CartridgeHeader loRom{
            .title = "PLAIN LOROM", .mapByte = 0x20, .sizeExponent = 9, .resetVector = 0x8000};
        // The 510 here comes from the pair planted at the HiROM place. This header's own words
        // stay 0, so the stored checksum cannot match the sum.
        badSum = static_cast<std::uint16_t>(fixture::ByteTotal(loRom.Bytes()) + 510);
        // An exponent of 9 means 512 KB, the 4 Mbit of this file: a power of two, so no part is
        // mirrored into the sum.
        bad = fixture::Image(4 * kMbit)
                  .Bytes(kHeaderlessLoRomHeader, loRom.Bytes())
                  .ChecksumPair(fixture::kHeaderlessChecksumPair, 0x1234, 0xEDCB)
                  .WriteTo(directory.Path(), "bad.sfc");
    }

    fixture::TempDir directory;
    std::string good, bad;
    std::uint16_t goodSum = 0, badSum = 0;
};

TEST_F(CliVerify, TextFormAddsTheVerdictAfterEachFilesPanelLines) {
    // The outputs without --verify serve as the expected start of each report, so the test shows
    // that the verdict is added behind them and changes nothing before it.
    const CliRun plain = RunCli(directory, {"info", good});
    const CliRun plainBad = RunCli(directory, {"info", bad});

    const CliRun run = RunCli(directory, {"info", "--verify", good, bad});

    // One bad checksum among the files sets the status for the whole run; the good file alone
    // gives 0 below.
    EXPECT_EQ(run.status, 6);
    EXPECT_EQ(run.out, plain.out + "Checksum: good (" + Hex(goodSum) +
                           ")\n"
                           "Map: HiROM (scored)\n"
                           "\n" +
                           plainBad.out +
                           "Checksum: bad (stored 0x0000, complement 0x0000, computed " +
                           Hex(badSum) +
                           ")\n"
                           "Map: LoROM (scored)\n"
                           "The panel's reading (HiROM) differs: the data looks like LoROM.\n");
    EXPECT_EQ(RunCli(directory, {"info", "--verify", good}).status, 0);
    // Without --verify a bad checksum is nobody's business.
    EXPECT_EQ(plainBad.status, 0);
}

TEST_F(CliVerify, JsonFormAddsTheVerdictObjectAndAFileNotOpenedWeighsMore) {
    const std::string missing = directory.File("missing.sfc");

    const CliRun run = RunCli(directory, {"info", "--json", "--verify", good, missing, bad});

    // Both reasons for a failure are present, a missing file (1) and a bad checksum (6), and the
    // missing file wins.
    EXPECT_EQ(run.status, 1);
    const std::vector<nlohmann::json> reports = JsonLines(run.out);
    ASSERT_EQ(reports.size(), 3U) << run.out;
    // 0xFFFF minus the sum is the same number as its 16-bit complement: 0x0321 gives 0xFCDE either
    // way.
    EXPECT_EQ(reports[0]["verify"], (nlohmann::json{{"stored", goodSum},
                                                    {"complement", 0xFFFF - goodSum},
                                                    {"computed", goodSum},
                                                    {"good", true},
                                                    {"map", "HiROM"},
                                                    {"agrees", true}}));
    // With no data to add up there is no verdict at all, rather than one with zeros in it.
    EXPECT_FALSE(reports[1].contains("verify"));
    EXPECT_EQ(reports[2]["verify"], (nlohmann::json{{"stored", 0},
                                                    {"complement", 0},
                                                    {"computed", badSum},
                                                    {"good", false},
                                                    {"map", "LoROM"},
                                                    {"agrees", false}}));
    // The rest of each object is the one without --verify.
    nlohmann::json withoutVerify = reports[0];
    // Taking this one key out must leave exactly the object of a run without the option, so
    // --verify may not alter any other value.
    withoutVerify.erase("verify");
    EXPECT_EQ(withoutVerify,
              nlohmann::json::parse(RunCli(directory, {"info", "--json", good}).out));
}

// Data that looks like no image is told last: what could not be read, and a bad checksum that
// --verify was asked for, go before it.
TEST_F(CliVerify, DataThatIsNoImageExitsWith12AfterTheStatusesThatOutrankIt) {
    const std::string readme = directory.File("readme.txt");
    // The text is longer than 32 KB so that the LoROM header place, at 0x7FC0, lies inside it and
    // holds '=' characters: the file is refused for what stands there, not for being too short.
    std::ofstream(readme) << std::string(40000, '=') << "\nnot an image\n";
    const std::string missing = directory.File("missing.sfc");

    const CliRun plain = RunCli(directory, {"info", good, readme});
    EXPECT_EQ(plain.status, 12);
    EXPECT_EQ(plain.err, "dravlet-cli info: " + readme +
                             " does not look like a Super NES image: no internal header at the "
                             "LoROM, HiROM or ExHiROM place.\n");
    // In this run and the next the text file comes first, so it is the rank of the statuses and
    // not the order of the files that decides: 1 goes before 12, and so does 6.
    EXPECT_EQ(RunCli(directory, {"info", "--verify", readme, bad}).status, 6);
    EXPECT_EQ(RunCli(directory, {"info", readme, missing}).status, 1);
    // Without --verify the bad checksum does not count, and the file still has a header that makes
    // it an image.
    EXPECT_EQ(RunCli(directory, {"info", good, bad}).status, 0);
}

// Two layouts of real homebrew, read right in the text form and in JSON as on the panel.
TEST_F(CliVerify, HomebrewLayoutsReadTheirOwnSizeAndMap) {
    const std::string homebrew =
        fixture::HomebrewOf32Kbyte().WriteTo(directory.Path(), "homebrew.sfc");
    const std::string hiRom =
        fixture::HiRomWithAZeroChecksumPair().WriteTo(directory.Path(), "zeropair.sfc");

    const CliRun text = RunCli(directory, {"info", homebrew, hiRom});
    EXPECT_EQ(text.status, 0) << text.err;
    // Cuts the output at the second file's heading, so that the lines looked for below cannot be
    // found in the first report. Without that heading substr throws, which fails the test.
    const std::string second = text.out.substr(text.out.find("File: " + hiRom));
    EXPECT_NE(text.out.find("Size: 16 Kbit\nVersion: 1.0\n"), std::string::npos) << text.out;
    // The first match has to lie before the second heading and so belong to the first file. If the
    // line is missing, find returns the largest possible value and the comparison fails as well.
    EXPECT_LT(text.out.find("Intro/Trainer: No\n"), text.out.find("File: " + hiRom)) << text.out;
    for (const std::string& line :
         {std::string("Title: ") + fixture::kZeroPairTitle + "\n", std::string("Size: 1 Mbit\n"),
          std::string("High-Rom: Yes\n")}) {
        EXPECT_NE(second.find(line), std::string::npos) << line << second;
    }

    const std::vector<nlohmann::json> reports =
        JsonLines(RunCli(directory, {"info", "--json", homebrew, hiRom}).out);
    ASSERT_EQ(reports.size(), 2U);
    EXPECT_EQ(reports[0]["labels"]["Intro/Trainer"], "No");
    EXPECT_EQ(reports[0]["image"], true);
    EXPECT_EQ(reports[1]["labels"]["High-Rom"], "Yes");
    EXPECT_EQ(reports[1]["labels"]["Size"], "1 Mbit");
    EXPECT_EQ(reports[1]["title"], fixture::kZeroPairTitle);
    EXPECT_EQ(reports[1]["map"], "HiROM");
    EXPECT_EQ(reports[1]["image"], true);
}

TEST_F(CliVerify, ReadsAnImageOfAnySizeInLittleMemory) {
    // The largest a copier header can count, a header and 65535 blocks (512 MB), sparse: it takes
    // no room on disk, but reading it whole into memory would show. Its last 8 KB block is the
    // smallest part of the data, mirrored once to fill the part of 16 KB before it.
    const off_t size = 512 + 65535 * off_t{8192};
    // Only the last byte is not zero. Its block counts twice because of the mirroring, so the sum
    // is 1 + 1, the 0x0002 expected below.
    const std::string large =
        fixture::Image(size).Byte(size - 1, 0x01).WriteTo(directory.Path(), "large.swc");

    const CliRun run = RunCli(directory, {"info", "--verify", large});

    // The stored words are zeros like the rest of the file and do not match that sum, so the run
    // ends as one with a bad checksum.
    EXPECT_EQ(run.status, 6) << run.err;
    EXPECT_NE(run.out.find("computed 0x0002)"), std::string::npos) << run.out;
    // The peak is in kilobytes, so the limit is 128 MB, a quarter of the file's length: holding
    // all of the data at once would go well past it.
    EXPECT_LT(run.peakMemoryKbytes, 128 * 1024);
}

TEST_F(CliVerify, HelpNamesTheVerdictAndItsExitStatus) {
    CliRun info = RunCli(directory, {"info", "--help"});
    CliRun top = RunCli(directory, {"--help"});
    // Line breaks made by wrapping are taken out first, so a sentence of the help is found
    // wherever it was broken.
    info.out = testsupport::Unwrapped(info.out);
    top.out = testsupport::Unwrapped(top.out);

    for (const char* topic : {"--verify", "Exit status: 0, 1, 2, 6,"}) {
        EXPECT_NE(info.out.find(topic), std::string::npos) << topic;
    }
    EXPECT_NE(top.out.find("6 info --verify found a bad checksum"), std::string::npos) << top.out;
}

}  // namespace
