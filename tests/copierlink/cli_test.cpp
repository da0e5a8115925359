// dravlet-cli transfer | unlock | run-cart, run as a user runs it: exit statuses, standard output
// as the window program prints it, and the progress line on a terminal.
#include <Entry.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bare_image.h"
#include "exitstatus.h"
#include "headless_panel.h"
#include "pattern.h"
#include "recording_backend.h"
#include "simcopier.h"
#include "stdoutcapture.h"

// Runs the built dravlet-cli as a child process and checks what a user would meet: its exit
// status, its two output streams, the files it makes or leaves alone, and what the simulated
// copier received. RunCli does the forking and collecting for all the tests; the parameterised
// ones take their command lines from tables, with placeholders replaced by paths in a fresh
// temporary folder. A SimCopier or port variable has to be set up before RunCli, since the child
// takes over the environment as it stands at the fork. Terminal and FullDisk stand in for a screen
// and for a disk without room.
extern char** environ;

namespace {

using copiertest::CopierFile;
using copiertest::ExpectedHeader;
using copiertest::ReadBytes;
using copiertest::SimCopier;
using copiertest::TempDir;
using wire::Bytes;

// A status of -1 means that the child did not exit by itself, for instance because a signal ended
// it.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs dravlet-cli with the arguments; standard error goes to errFd and standard output to outFd
// when they are given.
CliRun RunCli(const std::vector<std::string>& arguments, int errFd = -1, int outFd = -1) {
    // The folder is separate from the test's own images, so the captured output never turns up in
    // a listing of those.
    TempDir dir;
    const std::string outPath = dir.File("out"), errPath = dir.File("err");
    const pid_t child = fork();
    if (child == 0) {
        const int out =
            outFd >= 0 ? outFd : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = errFd >= 0 ? errFd : open(errPath.c_str(), O_WRONLY | O_CREAT, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // The first argument is by convention the program itself; the command and its operands
        // come after it.
        std::vector<char*> argv{const_cast<char*>(DRAVLET_CLI)};
        for (const std::string& argument : arguments) {
            // execve takes pointers to non-const characters but does not write through them. The
            // strings belong to the caller's vector, which outlives the call.
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        // execve finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        // Handing on environ lets variables that the test process has set reach the tool.
        execve(DRAVLET_CLI, argv.data(), environ);
        // Reached only if the program could not be started. _exit leaves out the exit handlers and
        // buffered output that the child copied from the test process, and 127 then shows up as
        // the status.
        _exit(127);
    }
    CliRun run;
    int status = 0;
    // The output files are complete only once the child has ended, so the wait comes before
    // reading them. Output to a terminal is likewise read after this, so it has to fit in the
    // terminal's buffer.
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A stream that went to a given descriptor has no file here, and its string is expected to
    // stay empty.
    const Bytes out = ReadBytes(outPath), err = ReadBytes(errPath);
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    return run;
}

// kSim is a copier that answers, kDead one that is started as "dead", and kMissing a port path at
// which nothing exists.
enum class Port { kSim, kDead, kMissing };

struct CliCase {
    std::string name;
    // NOFILE, REFUSED and SPLIT are replaced in the same way: by a path without a file, by a
    // copier file that transfer refuses, and by a first part whose next part is absent.
    std::vector<std::string> arguments;  // "IMAGE" stands for the image's path
    Port port;
    int status;
};

void PrintTo(const CliCase& cliCase, std::ostream* out) {
    *out << cliCase.name;
}

const CliCase kCliCases[] = {
    {"TransferDone", {"transfer", "IMAGE"}, Port::kSim, kExitDone},
    {"UnlockDone", {"unlock"}, Port::kSim, kExitDone},
    {"RunCartDone", {"run-cart"}, Port::kSim, kExitDone},
    {"ImageThatCannotBeOpened", {"transfer", "NOFILE"}, Port::kSim, kExitImageNotOpened},
    {"NoCommand", {}, Port::kSim, kExitUsage},
    {"TransferWithoutFile", {"transfer"}, Port::kSim, kExitUsage},
    {"UnknownCommand", {"upload", "IMAGE"}, Port::kSim, kExitUsage},
    {"TransferWithoutPort", {"transfer", "IMAGE"}, Port::kMissing, kExitPortNotOpened},
    {"RunCartWithoutPort", {"run-cart"}, Port::kMissing, kExitPortNotOpened},
    {"TransferToDeadCopier", {"transfer", "IMAGE"}, Port::kDead, kExitCopierNotReady},
    {"UnlockDeadCopier", {"unlock"}, Port::kDead, kExitCopierNotReady},
    {"TransferOfRefusedFile", {"transfer", "REFUSED"}, Port::kSim, kExitPartFileFailed},
    {"TransferWithMissingPart", {"transfer", "SPLIT"}, Port::kSim, kExitPartFileFailed},
};

class Cli : public ::testing::TestWithParam<CliCase> {
protected:
    TempDir images;
};

TEST_P(Cli, EndsWithItsExitStatus) {
    copiertest::WriteBytes(images.File("GAME.SWC"), CopierFile(4, 0x0C));
    copiertest::WriteBytes(images.File("SAVE.SWC"), CopierFile(4, 0x0C, {0xAA, 0xBB, 0x05}));
    // Bit 0x40 in the mode byte says that another part follows. None is written, so the transfer
    // must fail on the missing part.
    copiertest::WriteBytes(images.File("SPLITA.SWC"), CopierFile(4, 0x4C));
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().arguments) {
        // Only a whole argument is replaced; commands and other words pass through unchanged.
        arguments.push_back(argument == "IMAGE"     ? images.File("GAME.SWC")
                            : argument == "NOFILE"  ? images.File("NONE.SWC")
                            : argument == "REFUSED" ? images.File("SAVE.SWC")
                            : argument == "SPLIT"   ? images.File("SPLITA.SWC")
                                                    : argument);
    }
    const auto port = GetParam().port;
    SimCopier copier(port == Port::kDead ? "dead" : "");
    // The optional lives to the end of the test, so the variable is still set while the tool runs.
    // Being declared after the copier, it is also undone before the copier goes.
    std::optional<testsupport::ScopedPortVariable> missingPort;
    if (port == Port::kMissing) {
        // This file is never created, which is what makes opening the port fail.
        missingPort.emplace("ppdev:" + images.File("parport"));
    }

    const CliRun run = RunCli(arguments);
    EXPECT_EQ(run.status, GetParam().status) << run.out << run.err;
    EXPECT_EQ(copiertest::ReadBytes(images.File("GAME.SWC")), CopierFile(4, 0x0C))
        << "the image was changed";
}

INSTANTIATE_TEST_SUITE_P(Commands, Cli, ::testing::ValuesIn(kCliCases),
                         [](const auto& test) { return test.param.name; });

// The copier-file tools on images laid out as real ones: what swc makes, and the round trips that
// must give back what went in.

Bytes Concatenated(Bytes first, const Bytes& second) {
    // The first piece is taken by value, so the caller's bytes stay as they were and can be used
    // again for another file.
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct ToolCase {
    const char* name;
    size_t mbit;
    bool hirom;
    // The RAM size as a power of two: 8 Kbit shifted left by 3 is 64 Kbit, by 1 is 16 Kbit, by 5
    // is 256 Kbit. Zero means no RAM.
    uint8_t ramExponent;
    uint8_t mode;                    // the mode byte swc makes for it
    std::vector<std::string> parts;  // what swc --split 4 makes of OUT "GAME.SWC"
};

void PrintTo(const ToolCase& tool, std::ostream* out) {
    *out << tool.name;
}

// The mode bytes combine two choices. HiROM adds 0x30; the RAM adds 0x0C for none, 0x08 for 16
// Kbit, 0x04 for 64 Kbit and nothing for 256 Kbit. HiROM with 16 Kbit is thus 0x30 + 0x08 = 0x38.
// The sizes run from less than one 4 Mbit part to eight full ones.
const ToolCase kToolCases[] = {
    {"TwoMbitLoRomWithoutRam", 2, false, 0, 0x0C, {"GAME.1"}},
    {"EightMbitLoRomWith64Kbit", 8, false, 3, 0x04, {"GAME.1", "GAME.2"}},
    {"TwelveMbitHiRomWith16Kbit", 12, true, 1, 0x38, {"GAME.1", "GAME.2", "GAME.3"}},
    {"ThirtyTwoMbitHiRomWith256Kbit",
     32,
     true,
     5,
     0x30,
     {"GAME.1", "GAME.2", "GAME.3", "GAME.4", "GAME.5", "GAME.6", "GAME.7", "GAME.8"}},
};

class CopierFiles : public ::testing::TestWithParam<ToolCase> {
protected:
    std::string Path(const std::string& name) const { return images.File(name); }

    TempDir images;
};

TEST_P(CopierFiles, SwcStripAndJoinRoundTripAndSplitPartsUploadAsTheImage) {
    // The steps build on one another: the file made by swc is the reference for the forced split
    // and for the join, and the parts made by the split are what join and the last transfer read.
    // Hence the ASSERTs on the exit statuses, which stop the test at the first step that fails.
    const ToolCase& tool = GetParam();
    const Bytes image =
        copiertest::BareImage(tool.mbit * copiertest::kMbitBytes, tool.hirom, tool.ramExponent);
    // One Mbit is 131072 bytes, or 16 blocks of 8 KB, so a 12 Mbit image has 192 blocks.
    const auto blocks = static_cast<uint16_t>(tool.mbit * 16);
    copiertest::WriteBytes(Path("GAME.SFC"), image);

    ASSERT_EQ(RunCli({"swc", Path("GAME.SFC"), "-o", Path("GAME.SWC")}).status, kExitDone);
    const Bytes swc = ReadBytes(Path("GAME.SWC"));
    EXPECT_TRUE(swc == Concatenated(ExpectedHeader(blocks, tool.mode), image));

    ASSERT_EQ(RunCli({"strip", Path("GAME.SWC"), "-o", Path("BACK.SFC")}).status, kExitDone);
    EXPECT_TRUE(ReadBytes(Path("BACK.SFC")) == image) << "swc then strip gives the image back";

    // GAME.SWC exists from the first run. With --split the name serves only as the pattern for
    // GAME.1, GAME.2 and so on, so even --force must not touch the file itself.
    ASSERT_EQ(
        RunCli({"swc", Path("GAME.SFC"), "-o", Path("GAME.SWC"), "--split", "4", "--force"}).status,
        kExitDone);
    EXPECT_TRUE(ReadBytes(Path("GAME.SWC")) == swc) << "--force left the file as it was";
    for (size_t part = 0; part < tool.parts.size(); ++part) {
        const bool last = part + 1 == tool.parts.size();
        // Parts of 4 Mbit are 64 blocks, and the last takes what is left: 192 - 128 = 64 for the
        // third part of 12 Mbit, 32 - 0 = 32 for the only part of 2 Mbit.
        const uint16_t partBlocks = last ? blocks - 64 * part : 64;
        // Part n begins n * 64 * 8192 bytes into the image, so the second starts at 524288.
        const Bytes data(image.begin() + static_cast<long>(part * 64 * 8192),
                         image.begin() + static_cast<long>((part * 64 + partBlocks) * 8192));
        // Each part but the last carries the further-part bit on top of the image's own mode: 0x38
        // becomes 0x78.
        const uint8_t mode = last ? tool.mode : tool.mode | 0x40;
        EXPECT_TRUE(ReadBytes(Path(tool.parts[part])) ==
                    Concatenated(ExpectedHeader(partBlocks, mode), data))
            << tool.parts[part];
    }
    // Only the first part is named; join finds the others by itself. To equal the unsplit file,
    // its header must count the blocks of all the parts and have bit 0x40 cleared.
    ASSERT_EQ(RunCli({"join", Path("GAME.1"), "-o", Path("JOINED.SWC")}).status, kExitDone);
    EXPECT_TRUE(ReadBytes(Path("JOINED.SWC")) == swc) << "join of the parts gives the swc file";

    // Each upload gets a simulated copier of its own, and its memory is copied out before that
    // copier is destroyed at the end of the block.
    Bytes whole, split;
    {
        SimCopier copier("");
        ASSERT_EQ(RunCli({"transfer", Path("GAME.SFC")}).status, kExitDone);
        whole = copier.Memory();
    }
    {
        SimCopier copier("");
        ASSERT_EQ(RunCli({"transfer", Path(tool.parts.front())}).status, kExitDone);
        split = copier.Memory();
    }
    EXPECT_TRUE(whole == image);
    EXPECT_TRUE(split == whole) << "the parts give the copier the memory the image gives it";
    EXPECT_TRUE(ReadBytes(Path("GAME.SFC")) == image) << "the input was changed";
}

INSTANTIATE_TEST_SUITE_P(Tools, CopierFiles, ::testing::ValuesIn(kToolCases),
                         [](const auto& test) { return test.param.name; });

// Every file in the folder and its bytes.
// The text, or each argument, with "{dir}" standing for the folder's path.
std::string InFolder(std::string text, const TempDir& folder) {
    // Searches from the start after each replacement until no placeholder is left, so several in
    // one text are handled. The folder's path must not contain "{dir}" itself, or the loop would
    // not end.
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;) {
        text.replace(at, 5, folder.Path().string());
    }
    return text;
}
std::vector<std::string> InFolder(std::vector<std::string> arguments, const TempDir& folder) {
    // The vector is a copy, so the shared table keeps its placeholders for the next test.
    for (std::string& argument : arguments) {
        argument = InFolder(argument, folder);
    }
    return arguments;
}

// Two listings compare equal only if the same paths exist with the same bytes, which catches files
// that were changed, added, removed or left over.
std::map<std::string, Bytes> Listing(const TempDir& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
        // A folder gets an entry with empty bytes, so one that is newly made shows up as well.
        files[entry.path().string()] = entry.is_regular_file() ? ReadBytes(entry.path()) : Bytes{};
    }
    return files;
}

struct Refusal {
    const char* name;
    std::vector<std::string> arguments;  // "{dir}" stands for the folder of the inputs
    int status;
    // Looked for as a part of what was printed. Cases that expect just "--split" or "--map" check
    // that the option is named, not the wording around it.
    std::string message;  // on standard error
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

// The lengths quoted follow from the inputs: 2 Mbit is 262144 bytes, a multiple of 1024, and the
// 512-byte header makes it 262656, which is not. Splitting the 2 Mbit image by 1 gives KEEP.1 and
// KEEP.2; as the second exists, the first must not be left behind either. The 12 Mbit image would
// need 12 parts where one digit names at most 9.
const Refusal kRefusals[] = {
    {"SwcOfACopierFile",
     {"swc", "{dir}/GAME.SWC", "-o", "{dir}/OUT"},
     kExitWrongKind,
     "{dir}/GAME.SWC already has a copier header (its length, 262656 bytes, is no multiple of "
     "1024)"},
    {"SwcOfAnEmptyFile",
     {"swc", "{dir}/EMPTY.SFC", "-o", "{dir}/OUT"},
     kExitWrongKind,
     "{dir}/EMPTY.SFC is empty."},
    {"SwcOfAMissingFile",
     {"swc", "{dir}/NONE.SFC", "-o", "{dir}/OUT"},
     kExitImageNotOpened,
     "cannot open {dir}/NONE.SFC: No such file or directory."},
    {"SwcOverAnExistingFile",
     {"swc", "{dir}/GAME.SFC", "-o", "{dir}/KEEP.SWC"},
     kExitOutputFailed,
     "{dir}/KEEP.SWC exists; give --force to replace it."},
    {"SwcOverAnExistingPart",
     {"swc", "{dir}/GAME.SFC", "-o", "{dir}/KEEP.SWC", "--split", "1"},
     kExitOutputFailed,
     "{dir}/KEEP.2 exists; give --force to replace it."},
    {"SwcOverItsInput",
     {"swc", "{dir}/GAME.SFC", "-o", "{dir}/GAME.SFC", "--force"},
     kExitOutputFailed,
     "{dir}/GAME.SFC is the input {dir}/GAME.SFC; an input is never changed."},
    {"SwcOverAFolder",
     {"swc", "{dir}/GAME.SFC", "-o", "{dir}/FOLDER/", "--force"},
     kExitOutputFailed,
     "{dir}/FOLDER/GAME.SWC exists and is not a regular file; it is left as it is."},
    {"SwcByDefaultOverAnExistingFile",
     {"swc", "{dir}/GAME.SFC"},
     kExitOutputFailed,
     "{dir}/GAME.SWC exists; give --force to replace it."},
    {"StripByDefaultOverItsInput",
     {"strip", "{dir}/COPY.SFC", "--force"},
     kExitOutputFailed,
     "{dir}/COPY.SFC is the input {dir}/COPY.SFC; an input is never changed."},
    {"SeveralInputsIntoOneFile",
     {"swc", "{dir}/GAME.SFC", "{dir}/BIG.SFC", "-o", "{dir}/OUT"},
     kExitUsage,
     "-o {dir}/OUT names one file, and there are 2 inputs: name a folder (-o DIR/)"},
    {"SwcIntoAMissingFolder",
     {"swc", "{dir}/GAME.SFC", "-o", "{dir}/NOFOLDER/OUT"},
     kExitOutputFailed,
     "cannot write {dir}/NOFOLDER/OUT: No such file or directory."},
    {"SwcSplitIntoTooManyParts",
     {"swc", "{dir}/BIG.SFC", "-o", "{dir}/OUT", "--split", "1"},
     kExitUsage,
     "--split 1 would make 12 part files of {dir}/BIG.SFC; they can be named .1 to .9 only"},
    {"SwcSplitOfNothing",
     {"swc", "{dir}/GAME.SFC", "-o", "{dir}/OUT", "--split", "0"},
     kExitUsage,
     "--split"},
    {"SwcWithAnUnknownMap",
     {"swc", "{dir}/GAME.SFC", "-o", "{dir}/OUT", "--map", "exhirom"},
     kExitUsage,
     "--map"},
    {"StripOfABareImage",
     {"strip", "{dir}/GAME.SFC", "-o", "{dir}/OUT"},
     kExitWrongKind,
     "{dir}/GAME.SFC has no copier header: its length, 262144 bytes, is a multiple of 1024"},
    {"StripOfAPartFile",
     {"strip", "{dir}/PART.1", "-o", "{dir}/OUT"},
     kExitWrongKind,
     "{dir}/PART.1 is one part file of a split image: its copier header says a further part file "
     "follows. Join the parts first"},
    {"StripOfAHeaderAlone",
     {"strip", "{dir}/HEADER.SWC", "-o", "{dir}/OUT"},
     kExitWrongKind,
     "{dir}/HEADER.SWC holds no image after a copier header: it is 512 bytes long."},
    {"JoinOfABareImage",
     {"join", "{dir}/GAME.SFC", "-o", "{dir}/OUT"},
     kExitWrongKind,
     "{dir}/GAME.SFC has no copier header"},
    {"JoinWithoutItsNextPart",
     {"join", "{dir}/PART.1", "-o", "{dir}/OUT"},
     kExitImageNotOpened,
     "cannot open {dir}/PART.2: No such file or directory."},
    {"JoinOfAHeaderCountingNoBlocks",
     {"join", "{dir}/NOBLOCKS.SWC", "-o", "{dir}/OUT"},
     kExitWrongKind,
     "{dir}/NOBLOCKS.SWC was not joined: its copier header counts 0 blocks of 8 KB."},
    {"StripOfAHeaderCountingNoBlocks",
     {"strip", "{dir}/NOBLOCKS.SWC", "-o", "{dir}/OUT"},
     kExitWrongKind,
     "{dir}/NOBLOCKS.SWC was not stripped: its copier header counts 0 blocks of 8 KB."},
    {"StripOfACutFile",
     {"strip", "{dir}/CUT.SWC", "-o", "{dir}/OUT"},
     kExitWrongKind,
     "{dir}/CUT.SWC was not stripped: its copier header counts 5 blocks of 8 KB, but the file "
     "holds 1 after the header; it may have been cut short."},
    {"JoinOfPartsThatDisagreeOnTheMap",
     {"join", "{dir}/MIXED.1", "-o", "{dir}/OUT"},
     kExitWrongKind,
     "the image was not joined: {dir}/MIXED.2 and {dir}/MIXED.1 disagree on the image's map or "
     "battery RAM: {dir}/MIXED.1's copier header says LoROM, no battery RAM, {dir}/MIXED.2's says "
     "HiROM, no battery RAM."},
    {"SwcOfDataThatIsNoImage",
     {"swc", "{dir}/PROGRAM.SFC", "-o", "{dir}/OUT"},
     kExitPartFileFailed,
     "{dir}/PROGRAM.SFC does not look like a Super NES image: no internal header at the LoROM, "
     "HiROM or ExHiROM place."},
    {"JoinOfACutPart",
     {"join", "{dir}/CUT.SWC", "-o", "{dir}/OUT"},
     kExitWrongKind,
     "{dir}/CUT.SWC was not joined: its copier header counts 5 blocks of 8 KB, but the file "
     "holds 1 after the header; it may have been cut short."},
    // SET.2 is the second part of SET.1's set: alone it is only part of the image.
    {"JoinFromASecondPart",
     {"join", "{dir}/SET.2", "-o", "{dir}/OUT"},
     kExitWrongKind,
     "{dir}/SET.2 is part 2 of a set: join from {dir}/SET.1, the first part.\n"},
    {"SwcOfASecondPart",
     {"swc", "{dir}/SET.2", "-o", "{dir}/OUT"},
     kExitWrongKind,
     "{dir}/SET.2 is part 2 of a set: join from {dir}/SET.1, the first part.\n"},
    {"StripOfASecondPart",
     {"strip", "{dir}/SET.2", "-o", "{dir}/OUT"},
     kExitWrongKind,
     "{dir}/SET.2 is part 2 of a set: join from {dir}/SET.1, the first part, then strip the "
     "joined file.\n"},
    {"TransferWithAMapOfACopierFile",
     {"transfer", "--map", "hirom", "{dir}/GAME.SWC"},
     kExitUsage,
     "--map is for an image without a copier header; {dir}/GAME.SWC has one"},
};

class CopierFileRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(CopierFileRefusal, SaysWhyAndLeavesEveryFileAsItWas) {
    // All inputs are written for each case, whichever it uses, so the comparison of listings also
    // covers files that the command had no business with.
    TempDir images;
    const Bytes bare = copiertest::BareImage(2 * copiertest::kMbitBytes, false, 0);
    copiertest::WriteBytes(images.File("GAME.SFC"), bare);
    copiertest::WriteBytes(images.File("BIG.SFC"),
                           copiertest::BareImage(12 * copiertest::kMbitBytes, false, 0));
    // 32 blocks of 8 KB are the 2 Mbit of the bare image, so this header is truthful.
    copiertest::WriteBytes(images.File("GAME.SWC"), Concatenated(ExpectedHeader(32, 0x0C), bare));
    copiertest::WriteBytes(images.File("EMPTY.SFC"), {});
    copiertest::WriteBytes(images.File("KEEP.SWC"), {1, 2, 3});
    copiertest::WriteBytes(images.File("KEEP.2"), {4, 5, 6});
    // The mode announces a further part, but PART.2 is not written: strip must refuse the file as
    // one part of a set, and join must fail to open the next.
    copiertest::WriteBytes(images.File("PART.1"),
                           Concatenated(ExpectedHeader(1, 0x4C), Bytes(8192)));
    copiertest::WriteBytes(images.File("HEADER.SWC"), ExpectedHeader(0, 0x0C));
    // Five blocks are promised and 100 bytes are present. The message counts a block that has been
    // begun as one, hence "holds 1".
    copiertest::WriteBytes(images.File("CUT.SWC"),
                           Concatenated(ExpectedHeader(5, 0x0C), Bytes(100)));
    copiertest::WriteBytes(images.File("NOBLOCKS.SWC"),
                           Concatenated(ExpectedHeader(0, 0x0C), Bytes(8192)));
    copiertest::WriteBytes(images.File("MIXED.1"),
                           Concatenated(ExpectedHeader(1, 0x4C), Bytes(8192)));
    // 0x3C differs from the 0x4C of the first part in the map bits, HiROM against LoROM, while
    // both say no battery RAM. Bit 0x40 is clear because this is the last part.
    copiertest::WriteBytes(images.File("MIXED.2"),
                           Concatenated(ExpectedHeader(1, 0x3C), Bytes(8192)));
    // Pattern data of a plausible length, so that what gives it away is the lack of an internal
    // header and not its size.
    copiertest::WriteBytes(images.File("PROGRAM.SFC"), testsupport::Pattern(65536, 3));
    copiertest::WriteBytes(images.File("SET.1"),
                           Concatenated(ExpectedHeader(1, 0x4C), Bytes(8192)));
    copiertest::WriteBytes(images.File("SET.2"),
                           Concatenated(ExpectedHeader(1, 0x0C), Bytes(8192)));
    // A copier file under the name of a bare image: the default output of strip ends in .SFC too,
    // and so would be the input itself.
    copiertest::WriteBytes(images.File("COPY.SFC"), Concatenated(ExpectedHeader(32, 0x0C), bare));
    // A folder stands exactly where swc would put its output, which --force must not replace.
    std::filesystem::create_directories(images.Path() / "FOLDER" / "GAME.SWC");
    const std::vector<std::string> arguments = InFolder(GetParam().arguments, images);
    // Taken after the last input is written and before the run; anything created later would count
    // as a change.
    const auto before = Listing(images);
    // These commands should not reach the copier. It is there so that an opened port would be
    // recorded.
    SimCopier copier("");

    const CliRun run = RunCli(arguments);

    EXPECT_EQ(run.status, GetParam().status) << run.err;
    EXPECT_NE(run.err.find(InFolder(GetParam().message, images)), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Listing(images) == before) << "a file was changed, made or left behind";
    EXPECT_FALSE(copier.Recorded()) << "the port was opened";
}

INSTANTIATE_TEST_SUITE_P(Tools, CopierFileRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& test) { return test.param.name; });

struct DefaultOutput {
    const char* name;
    std::vector<std::string> arguments;  // "{dir}" stands for the folder of the inputs
    int status;
    std::vector<std::string> made;  // in {dir}, each told on its own line
    std::string said;               // on standard error; "" for nothing
};

void PrintTo(const DefaultOutput& value, std::ostream* out) {
    *out << value.name;
}

// When several inputs are given, one that fails does not stop the rest: GAME.SWC is still made
// after NONE.SFC could not be opened, and the status is that of the failure. Where two inputs lead
// to one output, the first keeps it and the second is left.
const DefaultOutput kDefaultOutputs[] = {
    {"SwcBesideItsInput", {"swc", "{dir}/GAME.SFC"}, kExitDone, {"GAME.SWC"}, ""},
    {"InTheCaseOfTheInput", {"swc", "{dir}/game.sfc"}, kExitDone, {"game.swc"}, ""},
    {"StripBesideItsInput", {"strip", "{dir}/COPY.SWC"}, kExitDone, {"COPY.SFC"}, ""},
    {"JoinBesideItsFirstPart", {"join", "{dir}/SET.1"}, kExitDone, {"SET.SWC"}, ""},
    {"IntoAnExistingFolder",
     {"swc", "{dir}/GAME.SFC", "-o", "{dir}/FOLDER"},
     kExitDone,
     {"FOLDER/GAME.SWC"},
     ""},
    {"SeveralIntoANewFolder",
     {"swc", "{dir}/GAME.SFC", "{dir}/game.sfc", "-o", "{dir}/out/"},
     kExitDone,
     {"out/GAME.SWC", "out/game.swc"},
     ""},
    {"SeveralBesideTheirInputs",
     {"strip", "{dir}/COPY.SWC", "{dir}/FOLDER/COPY.SWC"},
     kExitDone,
     {"COPY.SFC", "FOLDER/COPY.SFC"},
     ""},
    {"TheWorstStatusOfSeveral",
     {"swc", "{dir}/NONE.SFC", "{dir}/GAME.SFC", "-o", "{dir}/out/"},
     kExitImageNotOpened,
     {"out/GAME.SWC"},
     "cannot open {dir}/NONE.SFC"},
    {"TwoInputsOfOneOutput",
     {"swc", "{dir}/GAME.SFC", "{dir}/FOLDER/GAME.SFC", "-o", "{dir}/out/"},
     kExitOutputFailed,
     {"out/GAME.SWC"},
     "{dir}/out/GAME.SWC is made from an earlier input of this run; {dir}/FOLDER/GAME.SFC is left"},
    {"SplitLargerThanTheImage",
     {"swc", "{dir}/GAME.SFC", "--split", "8"},
     kExitDone,
     {"GAME.1"},
     "--split 8: the image is only 2 Mbit: one part."},
};

class CopierFileOutputs : public ::testing::TestWithParam<DefaultOutput> {};

// Without -o each output goes beside its input; -o FOLDER puts them there; each input is told
// on its own line, and the run ends with the highest status of its inputs.
TEST_P(CopierFileOutputs, GoWhereTheUserExpects) {
    TempDir images;
    const Bytes bare = copiertest::BareImage(2 * copiertest::kMbitBytes, false, 0);
    std::filesystem::create_directory(images.Path() / "FOLDER");
    // GAME.SFC and game.sfc have to be two files, so the test needs a file system that tells upper
    // and lower case apart.
    for (const char* name : {"GAME.SFC", "game.sfc", "FOLDER/GAME.SFC"}) {
        copiertest::WriteBytes(images.File(name), bare);
    }
    for (const char* name : {"COPY.SWC", "FOLDER/COPY.SWC"}) {
        copiertest::WriteBytes(images.File(name), Concatenated(ExpectedHeader(32, 0x0C), bare));
    }
    copiertest::WriteBytes(images.File("SET.1"),
                           Concatenated(ExpectedHeader(1, 0x4C), Bytes(8192)));
    copiertest::WriteBytes(images.File("SET.2"),
                           Concatenated(ExpectedHeader(1, 0x0C), Bytes(8192)));
    const std::vector<std::string> arguments = InFolder(GetParam().arguments, images);
    // Not const, because the expected outputs are added to it below, turning the state before the
    // run into the state that should follow it.
    auto before = Listing(images);

    const CliRun run = RunCli(arguments);

    EXPECT_EQ(run.status, GetParam().status) << run.err;
    std::string lines;
    for (const std::string& name : GetParam().made) {
        const std::string path = images.File(name);
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << name;
        // Stops at the bracket: what the tool prints inside it is not compared.
        lines += "Made " + path + " (";
        // The output's own bytes are taken as expected, so this test checks where files go and not
        // what they hold. The inputs keep their bytes from before the run and are still checked.
        before[path] = ReadBytes(path);
        if (path.ends_with("out/GAME.SWC") || path.ends_with("out/game.swc")) {
            // The folder "out" did not exist before, so its own entry has to be added too; cutting
            // the path at its last slash gives its name.
            before[path.substr(0, path.rfind('/'))] = {};
        }
    }
    EXPECT_TRUE(Listing(images) == before) << "a file was made that is not listed here";
    std::string told;
    for (std::size_t at = 0; at < run.out.size();) {
        const std::size_t end = run.out.find('\n', at);
        // Keeps each line up to and including its first bracket: "Made /x/GAME.SWC (" remains of a
        // line that goes on with details. As the pieces are joined in order, the order of the
        // outputs is checked too.
        told += run.out.substr(at, run.out.find('(', at) - at + 1);
        at = end == std::string::npos ? run.out.size() : end + 1;
    }
    EXPECT_EQ(told, lines) << run.out;
    if (!GetParam().said.empty()) {
        EXPECT_NE(run.err.find(InFolder(GetParam().said, images)), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, CopierFileOutputs, ::testing::ValuesIn(kDefaultOutputs),
                         [](const auto& test) { return test.param.name; });

// A disk that fills up while the tool writes: the largest file a process may write is made small,
// for the tool run as a child, so that its writes fail as on a full disk.
class FullDisk {
public:
    // The limit holds for the whole process and is inherited by children started while the object
    // lives. Only the soft limit is lowered; the hard one stays, since an unprivileged process
    // could not raise it again afterwards.
    explicit FullDisk(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &fSaved);
        const rlimit limit{bytes, fSaved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
        // An ignored signal stays ignored across execve, whereas a handler would be reset. The
        // child's write therefore fails with "File too large" instead of ending the child.
        fSavedSignal = signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails, not kills
    }
    // Puts back both limit and signal action, so that later tests in this process can write files
    // of normal size again.
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &fSaved);
        signal(SIGXFSZ, fSavedSignal);
    }
    // A copy would restore the saved settings a second time, possibly while another limit is meant
    // to hold.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit fSaved{};
    void (*fSavedSignal)(int) = nullptr;
};

TEST(CopierFileOnAFullDisk, LeavesNothingBehindAndTheOldFileAsItWas) {
    TempDir images;
    const Bytes bare = copiertest::BareImage(2 * copiertest::kMbitBytes, true, 3);
    copiertest::WriteBytes(images.File("GAME.SFC"), bare);
    copiertest::WriteBytes(images.File("GAME.SWC"), {1, 2, 3});
    const auto before = Listing(images);

    CliRun single, split;
    {
        // 100000 bytes is less than either output needs: 262656 for the whole file, 131584 for a
        // part of 1 Mbit with its header. The block ends the limit before the results are checked.
        FullDisk full(100000);
        single = RunCli({"swc", images.File("GAME.SFC"), "-o", images.File("GAME.SWC"), "--force"});
        split =
            RunCli({"swc", images.File("GAME.SFC"), "-o", images.File("PART.SWC"), "--split", "1"});
    }

    EXPECT_EQ(single.status, kExitOutputFailed);
    EXPECT_NE(single.err.find("cannot write " + images.File("GAME.SWC") + ": File too large."),
              std::string::npos)
        << single.err;
    EXPECT_EQ(split.status, kExitOutputFailed);
    EXPECT_NE(split.err.find("cannot write " + images.File("PART.1") + ": File too large."),
              std::string::npos)
        << split.err;
    // Covers partly written and temporary files as well as the old GAME.SWC, which --force had
    // allowed the tool to replace.
    EXPECT_TRUE(Listing(images) == before) << "a file was changed, made or left behind";
}

TEST(CliTransfer, PrintsAndSendsWhatTheWindowProgramDoes) {
    TempDir images;
    const std::string image = images.File("GAME.SWC");
    copiertest::WriteBytes(image, CopierFile(5, 0x0C));

    Bytes windowWire;
    std::string windowOut;
    {
        // The window program's transfer runs inside this process and gives the reference. Its
        // copier ends with the block, so the tool's run is recorded by a fresh one.
        testsupport::RecordingBackend backend;
        HeadlessPanel panel;
        SimCopier copier("");
        ASSERT_EQ(get_ref_for_path(image.c_str(), &panel.View().imageref), B_OK);
        StdoutCapture output;
        output.Start();
        panel.Transfer();
        // The capture ends before any check is made, so the text holds only what was printed
        // between Start and Stop.
        windowOut = output.Stop();
        windowWire = copier.Wire();
    }
    SimCopier copier("");
    const CliRun run = RunCli({"transfer", image});

    EXPECT_EQ(run.status, kExitDone);
    EXPECT_EQ(run.out, windowOut);
    EXPECT_TRUE(copier.Wire() == windowWire);
    EXPECT_EQ(run.err, "") << "no progress line where standard error is no terminal";
}

// A pseudo-terminal for dravlet-cli's output: Shown() is everything it put on the screen.
class Terminal {
public:
    Terminal() {
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
        // process.
        fMaster = posix_openpt(O_RDWR | O_NOCTTY);
        // The terminal side can be opened only after grantpt and unlockpt. If a step fails, Fd()
        // stays negative, which is why the tests check it before use.
        if (fMaster >= 0 && grantpt(fMaster) == 0 && unlockpt(fMaster) == 0) {
            fTerminal = open(ptsname(fMaster), O_RDWR | O_NOCTTY);
        }
    }
    ~Terminal() {
        close(fTerminal);
        close(fMaster);
    }
    // The object owns two descriptors; a copy would close them twice.
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int Fd() const { return fTerminal; }
    // What was written, with the terminal's line ends ("\r\n") as the program's ("\n").
    std::string Shown() const {
        std::string shown;
        // Without this the read would wait for more output once the buffer is drained, as this
        // object holds the terminal side open itself. It relies on the child having ended. Reading
        // also takes the text out, so a second call returns only what came since.
        fcntl(fMaster, F_SETFL, O_NONBLOCK);
        char buffer[4096];
        for (ssize_t got; (got = read(fMaster, buffer, sizeof buffer)) > 0;) {
            shown.append(buffer, static_cast<size_t>(got));
        }
        for (size_t at; (at = shown.find("\r\n")) != std::string::npos;) {
            // Removes just the carriage return before a line feed. The one that starts a progress
            // line stays, and the tests look for it.
            shown.erase(at, 1);
        }
        return shown;
    }

private:
    int fMaster = -1;
    int fTerminal = -1;
};

// A transfer of six blocks with standard error on a terminal, and standard output too when asked:
// how it ended, what the terminal showed, and what the copier received.
struct TerminalTransfer {
    CliRun run;
    std::string shown;
    Bytes memory;
};

TerminalTransfer TransferOfSixBlocksOnATerminal(bool stdoutToo) {
    TempDir images;
    const std::string image = images.File("GAME.SWC");
    copiertest::WriteBytes(image, CopierFile(6, 0x0C));
    SimCopier copier("");
    Terminal terminal;
    EXPECT_GE(terminal.Fd(), 0);
    TerminalTransfer transfer;
    // A descriptor of -1 sends standard output to RunCli's file, which keeps it apart from what
    // the terminal shows.
    transfer.run = RunCli({"transfer", image}, terminal.Fd(), stdoutToo ? terminal.Fd() : -1);
    transfer.shown = terminal.Shown();
    transfer.memory = copier.Memory();
    return transfer;
}

TEST(CliTransfer, DrawsOneProgressLineOnATerminal) {
    const auto [run, shown, memory] = TransferOfSixBlocksOnATerminal(false);

    EXPECT_EQ(run.status, kExitDone);
    for (int block = 1; block <= 6; ++block) {
        // The carriage return in front shows that each update is drawn from the start of the line,
        // over the one before.
        EXPECT_NE(shown.find("\rblock " + std::to_string(block) + " of 6, "), std::string::npos)
            << shown;
    }
    EXPECT_NE(shown.find("KB/s"), std::string::npos) << shown;
    EXPECT_NE(shown.find("s left"), std::string::npos) << shown;
    // The first line feed must be the last character, so there is exactly one.
    EXPECT_EQ(shown.find('\n'), shown.size() - 1) << "one line, ended once: " << shown;
    EXPECT_EQ(run.out.find("block"), std::string::npos) << "standard output stays the program's";
}

// With standard output on a terminal, the progress line stands in for the countdown lines, and the
// end says what was sent.
TEST(CliTransfer, OnATerminalShowsTheProgressLineInPlaceOfTheCountdownAndWhatWasSent) {
    const auto [run, shown, memory] = TransferOfSixBlocksOnATerminal(true);

    EXPECT_EQ(run.status, kExitDone);
    EXPECT_NE(shown.find("\rblock 6 of 6, "), std::string::npos) << shown;
    EXPECT_EQ(shown.find("  5\r\n"), std::string::npos) << "no countdown line: " << shown;
    EXPECT_NE(shown.find("\nSent 6 blocks (48 KB) in "), std::string::npos) << shown;
    EXPECT_NE(shown.find("Super Wild Card (SWC)\n\rblock 1 of 6"), std::string::npos)
        << "the report's last line stays, the progress line under it: " << shown;
    const Bytes file = CopierFile(6, 0x0C);
    // The 512-byte header is not part of what ends up in the copier's memory; the six blocks after
    // it are.
    EXPECT_TRUE(memory == Bytes(file.begin() + 512, file.end()));
}

// Data that is no game goes nowhere: refused before the port is opened, with its reason on standard
// error and the status of a refused image; a chip the image needs is told there before it goes.
TEST(CliTransfer, RefusesDataThatIsNoImageAndWarnsOfAChip) {
    TempDir images;
    copiertest::WriteBytes(images.File("PROGRAM.SFC"), testsupport::Pattern(65536, 3));
    Bytes superFx = copiertest::BareImage(copiertest::kMbitBytes, false, 0);
    // 0x7FC0 is where a LoROM image has its internal header, and 0x16 bytes into it is the byte
    // that names the cartridge's hardware.
    superFx[0x7FC0 + 0x16] = 0x15;  // ROM, RAM, battery and Super FX
    copiertest::WriteBytes(images.File("STARFOX.SFC"), superFx);
    {
        // A block of its own, so this copier is gone before the one that takes the accepted image
        // is set up.
        SimCopier copier("");
        const CliRun run = RunCli({"transfer", images.File("PROGRAM.SFC")});
        EXPECT_EQ(run.status, kExitPartFileFailed);
        EXPECT_NE(
            run.err.find(images.File("PROGRAM.SFC") + " does not look like a Super NES image"),
            std::string::npos)
            << run.err;
        EXPECT_FALSE(copier.Recorded()) << "the port was opened";
    }
    SimCopier copier("");
    const CliRun run = RunCli({"transfer", images.File("STARFOX.SFC")});
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(run.err,
              "This image needs the Super FX chip, which the copier does not have: it will only "
              "run with that chip's cartridge in the copier's slot, if at all.\n");
    // The chip only brings a warning: the image is still sent, and in full.
    EXPECT_TRUE(copier.Memory() == superFx);
}

// A first part named by a link: join walks the parts where the link points, as the upload does.
TEST(CliJoin, FollowsThePartsWhereALinkToTheFirstPoints) {
    TempDir images;
    std::filesystem::create_directory(images.Path() / "parts");
    const Bytes first = Concatenated(ExpectedHeader(1, 0x4C), Bytes(8192, 1));
    const Bytes second = Concatenated(ExpectedHeader(1, 0x0C), Bytes(8192, 2));
    copiertest::WriteBytes(images.File("parts/GAME.1"), first);
    copiertest::WriteBytes(images.File("parts/GAME.2"), second);
    // The link lies outside the folder of the parts, and there is no LINK.2 beside it. Join can
    // find the second part only by going to where the link points.
    std::filesystem::create_symlink(images.File("parts/GAME.1"), images.File("LINK.1"));

    const CliRun run = RunCli({"join", images.File("LINK.1"), "-o", images.File("JOINED.SWC")});

    EXPECT_EQ(run.status, kExitDone) << run.err;
    // The two fill bytes, 1 and 2, make the order of the parts visible, and the joined header
    // counts both blocks.
    EXPECT_TRUE(
        ReadBytes(images.File("JOINED.SWC")) ==
        Concatenated(ExpectedHeader(2, 0x0C), Concatenated(Bytes(8192, 1), Bytes(8192, 2))));
}

// Parts counting more blocks, all told, than one copier header can are not joined: the joined
// header's count would wrap.
TEST(CliJoin, RefusesPartsOfMoreThan65535BlocksInAll) {
    TempDir images;
    // The chain comes to 70000 blocks. A 16-bit count would turn that into 70000 - 65536 = 4464, a
    // header that looks valid and is wrong.
    const std::string first = copiertest::WriteChainOfMoreThan65535Blocks(images.Path().string());

    const CliRun run = RunCli({"join", first, "-o", images.File("JOINED.SWC")});

    EXPECT_EQ(run.status, kExitWrongKind) << run.err;
    EXPECT_NE(run.err.find("hold 70000 blocks of 8 KB, more than the 65535 that one copier header "
                           "can count"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(images.File("JOINED.SWC")));
}

// A file's name with an escape sequence in it: on a terminal, standard output and standard error
// show it spelled out, so the terminal obeys none of it; into a file it goes as it is.
TEST(CliNames, WithControlCharactersShowSpelledOutOnATerminalAndAsTheyAreInAFile) {
    TempDir images;
    // \033 is the escape character, so this name would switch the terminal's text to red if it
    // were printed raw.
    const std::string red = images.File("red\033[31m.sfc");
    copiertest::WriteBytes(red, copiertest::BareImage(32768, false, 0));
    // This file is not created, so its name comes up in an error message, while the first name
    // appears in the normal report.
    const std::string gone = images.File("gone\033]0;title\007.sfc");

    Terminal terminal;
    ASSERT_GE(terminal.Fd(), 0);
    // Both streams go to the one terminal, so the report and the error are checked in the same
    // text.
    const CliRun shown = RunCli({"info", red, gone}, terminal.Fd(), terminal.Fd());
    const std::string onTerminal = terminal.Shown();
    EXPECT_EQ(shown.status, kExitImageNotOpened);
    // The doubled backslash expects four visible characters, a backslash and 033, in place of the
    // single escape character.
    EXPECT_NE(onTerminal.find("File: " + images.File("red\\033[31m.sfc")), std::string::npos)
        << onTerminal;
    EXPECT_NE(onTerminal.find("\"" + images.File("gone\\033]0;title\\007.sfc") + "\" could not"),
              std::string::npos)
        << onTerminal;
    EXPECT_EQ(onTerminal.find('\033'), std::string::npos) << "an escape reached the terminal";

    const CliRun filed = RunCli({"info", red, gone});
    EXPECT_NE(filed.out.find("File: " + red + "\n"), std::string::npos) << filed.out;
    EXPECT_NE(filed.err.find("\"" + gone + "\" could not"), std::string::npos) << filed.err;
}

// What a user sees of a stand-alone action when both outputs go to one terminal, and when they go
// to files: a failure said once, a done action said on the terminal only.
struct SayCase {
    std::string name;
    std::string command;
    Port port;
    bool onTerminal;
    std::string shown;  // on the terminal, or on standard error: all of it, or (a failure) once
    std::string out;    // once on standard output, when it is a file; empty: nothing there
};

void PrintTo(const SayCase& sayCase, std::ostream* out) {
    *out << sayCase.name;
}

// Stands before the table because objects in one source file are initialised in order, and the
// table copies this text.
const std::string kNotReady = "The copier did not become ready";

// A failure into files is expected on standard output and standard error, once on each; on a
// terminal, where both would be seen together, once in all.
const SayCase kSayCases[] = {
    {"UnlockOnATerminal", "unlock", Port::kSim, true, "Unlock sent.\n", ""},
    {"RunCartOnATerminal", "run-cart", Port::kSim, true, "Run Cart sent.\n", ""},
    {"UnlockIntoFiles", "unlock", Port::kSim, false, "", ""},
    {"RunCartIntoFiles", "run-cart", Port::kSim, false, "", ""},
    {"DeadCopierOnATerminal", "unlock", Port::kDead, true, kNotReady, ""},
    {"DeadCopierIntoFiles", "run-cart", Port::kDead, false, kNotReady, kNotReady},
};

class CliSays : public ::testing::TestWithParam<SayCase> {};

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    // Going on from one character after the last match counts overlapping matches too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_P(CliSays, EachThingOnce) {
    const SayCase& say = GetParam();
    SimCopier copier(say.port == Port::kDead ? "dead" : "");
    Terminal terminal;
    ASSERT_GE(terminal.Fd(), 0);
    const CliRun run = say.onTerminal ? RunCli({say.command}, terminal.Fd(), terminal.Fd())
                                      : RunCli({say.command});
    // On a terminal the two streams are mixed in one text; otherwise only standard error is looked
    // at here, and standard output further down.
    const std::string shown = say.onTerminal ? terminal.Shown() : run.err;

    EXPECT_EQ(run.status, say.port == Port::kDead ? kExitCopierNotReady : kExitDone);
    if (say.port == Port::kDead) {
        EXPECT_EQ(Occurrences(shown, say.shown), 1u) << shown;
    } else {
        // Compared as a whole, so an action that succeeds into files must print nothing at all on
        // standard error.
        EXPECT_EQ(shown, say.shown);
    }
    if (say.out.empty()) {
        // Also holds for the terminal cases, where standard output went to the terminal and none
        // of it was collected in a file.
        EXPECT_EQ(run.out, "");
    } else {
        EXPECT_EQ(Occurrences(run.out, say.out), 1u) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(StandAloneActions, CliSays, ::testing::ValuesIn(kSayCases),
                         [](const auto& test) { return test.param.name; });

TEST(CliConventions, VersionAndUnknownCommand) {
    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.status, kExitDone);
    // The version macro is a string literal, which the compiler joins with its neighbours into one
    // text.
    EXPECT_EQ(version.out, "dravlet-cli " DRAVLET_VERSION "\n");

    const CliRun bogus = RunCli({"bogus", "GAME.SMC"});
    EXPECT_EQ(bogus.status, kExitUsage);
    EXPECT_EQ(bogus.out, "");
    // A search backwards from position 0 can match only at the start, so the complaint has to come
    // first, ahead of the list of commands.
    EXPECT_EQ(bogus.err.rfind("dravlet-cli: unknown command 'bogus'\n", 0), 0u) << bogus.err;
    for (const char* command : {"info", "transfer", "unlock", "run-cart"}) {
        EXPECT_NE(bogus.err.find(command), std::string::npos) << command << " is not listed";
    }
}

}  // namespace
