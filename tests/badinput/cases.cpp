#include "cases.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "archive_maker.h"
#include "bare_image.h"
#include "file_bytes.h"

namespace badinput {
namespace {

constexpr const char* kShortImage = "Image specified is less than .25 Mbit in length.";
constexpr const char* kVelkAlert = "Velk Error:  Cannot open input file \"{chosen}.\"";
const std::string kVelkError = "\n" + std::string(kVelkAlert) + "\n\n";
// The alert says why on a line of its own.
constexpr const char* kNotAFile = "it is not a regular file";
constexpr const char* kNoSuchFile = "No such file or directory";
// Information on data where no place looks like an internal header, after the panel is filled.
constexpr const char* kNotAnImage =
    "{chosen} does not look like a Super NES image: no internal header at the LoROM, HiROM or "
    "ExHiROM place.";
constexpr std::uint64_t kFiveGigabytes = std::uint64_t{5} << 30;
constexpr std::size_t kBlock = 8192;

using testsupport::WriteBytes;

void WriteText(const std::string& path, std::string_view text) {
    WriteBytes(path, wire::Bytes(text.begin(), text.end()));
}

using copiertest::CopierFile;
using copiertest::Pattern;

// Given to CopierFile for a part file that another part follows; the last or only part gets 0.
constexpr std::uint8_t kMoreParts = 0x40;

std::string In(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

// The length is a template argument because a Maker is a plain function pointer and can carry no
// value of its own: Sized<511> and Sized<512> are two functions.
template <std::size_t kLength>
Scene Sized(const std::string& folder) {
    const std::string path = In(folder, "image.smc");
    WriteBytes(path, Pattern(kLength));
    return {path, ""};
}

// Real data lies only at the two ends: 64 KB at the start and 100 bytes from offset 5368709020.
// ftruncate makes the hole between them, so the file takes little room on a file system that keeps
// holes.
Scene SparseFiveGigabytes(const std::string& folder) {
    const std::string path = In(folder, "huge.smc");
    WriteBytes(path, Pattern(64 * 1024));
    // Opened without O_TRUNC, which would throw away the 64 KB just written.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const wire::Bytes tail = Pattern(100);
    const bool written =
        fd >= 0 && ftruncate(fd, static_cast<off_t>(kFiveGigabytes)) == 0 &&
        pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(kFiveGigabytes - tail.size())) ==
            static_cast<ssize_t>(tail.size());
    // Closed before the throw below, so a failed step does not leave the descriptor open.
    if (fd >= 0) {
        close(fd);
    }
    if (!written) {
        throw std::runtime_error("cannot make the sparse file " + path);
    }
    return {path, ""};
}

// Named like an image, so that only its kind, not its name, can tell it from one.
Scene Directory(const std::string& folder) {
    const std::string path = In(folder, "folder.smc");
    std::filesystem::create_directory(path);
    return {path, ""};
}

// Opening a FIFO to read normally waits until someone opens it to write, and nobody does here: a
// program that does not guard against this hangs instead of failing.
Scene Fifo(const std::string& folder) {
    const std::string path = In(folder, "pipe.smc");
    if (mkfifo(path.c_str(), 0644) != 0) {
        throw std::runtime_error("cannot make the FIFO " + path);
    }
    return {path, ""};
}

// The target is relative to the link's own folder and is never made, so the link exists but
// opening it fails.
Scene DanglingLink(const std::string& folder) {
    const std::string path = In(folder, "link.smc");
    std::filesystem::create_symlink("gone.smc", path);
    return {path, ""};
}

// A good file of four blocks when it is chosen; it stands in the scene twice because the file
// chosen is also the one that goes.
Scene RemovedAfterChoice(const std::string& folder) {
    const std::string path = In(folder, "removed.smc");
    WriteBytes(path, CopierFile(4, 0));
    return {path, path};
}

// The name holds printf conversions. It must come out of every message letter for letter, which it
// would not if a path were ever used as a format string.
Scene PercentName(const std::string& folder) {
    const std::string path = In(folder, "100%s %n%x.swc");
    WriteBytes(path, CopierFile(4, 0));
    return {path, ""};
}

Scene NonAsciiName(const std::string& folder) {
    // A hexadecimal escape runs on for as long as hexadecimal digits follow, so the letter t and
    // the dot matter here: each ends the escape before it.
    const std::string path =
        In(folder, "\xC3\xA9t\xE9\xFF\x01.swc");  // UTF-8, then bytes that are not
    WriteBytes(path, CopierFile(4, 0));
    return {path, ""};
}

// The first part file of a split image whose second part is missing.
Scene PercentNameWithoutItsNextPart(const std::string& folder) {
    // The A before the extension marks the first part; the part looked for next is GAME%nB.SWC, as
    // the expected texts name it.
    const std::string path = In(folder, "GAME%nA.SWC");
    WriteBytes(path, CopierFile(4, kMoreParts));
    return {path, ""};
}

// A split image whose second part file is no regular file.
Scene NextPartIsAFifo(const std::string& folder) {
    // Starts from the scene without a second part and puts a FIFO in that part's place. The rename
    // changes the name alone, so what lies there is still a FIFO.
    Scene scene = PercentNameWithoutItsNextPart(folder);
    Fifo(folder);
    std::filesystem::rename(In(folder, "pipe.smc"), In(folder, "GAME%nB.SWC"));
    return scene;
}

Scene NextPartIsADirectory(const std::string& folder) {
    Scene scene = PercentNameWithoutItsNextPart(folder);
    // Opening a directory to read can succeed on Linux, so the refusal has to come from a look at
    // the file's kind.
    std::filesystem::create_directory(In(folder, "GAME%nB.SWC"));
    return scene;
}

// The second part file of a set, chosen, beside its first, whose header says it follows.
Scene SecondPart(const std::string& folder) {
    WriteBytes(In(folder, "GAME.1"), CopierFile(4, kMoreParts));
    const std::string path = In(folder, "GAME.2");
    WriteBytes(path, CopierFile(4, 0));
    return {path, ""};
}

Scene SecondPartAlone(const std::string& folder) {
    const std::string path = In(folder, "GAME.2");
    WriteBytes(path, CopierFile(4, 0));
    return {path, ""};
}

Scene SecondLetterPart(const std::string& folder) {
    WriteBytes(In(folder, "GAMEA.SWC"), CopierFile(4, kMoreParts));
    const std::string path = In(folder, "GAMEB.SWC");
    WriteBytes(path, CopierFile(4, 0));
    return {path, ""};
}

Scene CountBeyondATinyFile(const std::string& folder) {
    const std::string path = In(folder, "tiny.swc");
    // 600 bytes are 512 of copier header and 88 of data, which the expected text counts as 1
    // block. The first two bytes hold the block count, and with both at 0xFF it is 65535 in either
    // byte order.
    wire::Bytes bytes = Pattern(600);
    bytes[0] = 0xFF;
    bytes[1] = 0xFF;
    WriteBytes(path, bytes);
    return {path, ""};
}

// The first part is long enough that dravlet-cli's countdown fills a pipe of one page twice over
// before the part ends (see cli_test.cpp), and the second part is removed once the first block
// is on its way.
constexpr std::uint16_t kFirstPartBlocks = 2100;

// The scene names the first part as the chosen file and the second as the one to remove, so the
// removal hits a part the upload has not yet come to.
Scene PartRemovedDuringTheUpload(const std::string& folder) {
    const std::string first = In(folder, "GAMEA.SWC");
    WriteBytes(first, CopierFile(kFirstPartBlocks, kMoreParts));
    const std::string second = In(folder, "GAMEB.SWC");
    WriteBytes(second, CopierFile(1, 0));
    return {first, second};
}

// Long enough for dravlet-cli's countdown to fill its pipe before the blocks that are cut off.
Scene CutShortDuringTheUpload(const std::string& folder) {
    const std::string path = In(folder, "cut.swc");
    WriteBytes(path, CopierFile(kFirstPartBlocks, 0));
    return {path, path};
}

// The same for an image without a copier header, whose data starts at its first byte.
Scene BareImageCutShortDuringTheUpload(const std::string& folder) {
    const std::string path = In(folder, "cut.sfc");
    // 2100 blocks of 8192 bytes are 17203200, a multiple of 1024, which is what marks the file as
    // having no copier header.
    WriteBytes(path, copiertest::BareImage(kFirstPartBlocks * kBlock, false, 0));
    return {path, path};
}

// A text file given for an image.
Scene ReadmeText(const std::string& folder) {
    const std::string path = In(folder, "readme.txt");
    WriteText(path,
              "GAME\n====\n\nHow to play: load GAME.SFC on the copier, then press Run Cart.\n");
    return {path, ""};
}

// A zip of one game beside a text, as collections keep their images: taken as the game.
Scene ZipOfOneGame(const std::string& folder) {
    const std::string path = In(folder, "game.zip");
    // The game goes into the archive by its iterators, not as a C string, so zero bytes in it do
    // not end it early.
    const wire::Bytes game = CopierFile(4, 0);
    archivetest::WriteArchive(path, archivetest::Form::kZip,
                              {{"readme.txt", "a text"}, {"game.swc", {game.begin(), game.end()}}});
    return {path, ""};
}

// For actions that take no image, unlocking and running a cartridge: nothing is chosen and nothing
// is removed.
Scene NoFile(const std::string&) {
    return {"", ""};
}

// What the user is told to do names the port in use and the commands that list and choose one.
const std::string kListPorts = "\"dravlet-cli ports\" lists the system's ports and what each needs";

// The frame shared by the failures that come before a byte is sent; reason ends its line, and
// advice must be a full sentence since another follows it.
std::string PortNotReached(const std::string& reason, const std::string& advice) {
    return "The copier cannot be reached: " + reason + "\nNothing was sent to the copier. " +
           advice + " Then try again.";
}

// For a port that was named properly but cannot be used. {port} stays in the text for Expand, as
// the device's path differs from run to run.
std::string PortNotReachedOnDevice(const std::string& reason) {
    return PortNotReached(reason, "Dravlet uses the port ppdev:{port}, from DRAVLET_PORT. " +
                                      kListPorts +
                                      "; without DRAVLET_PORT, Dravlet uses the port chosen with "
                                      "\"dravlet-cli ports --use PORT\".");
}

const std::string kUnknownPortText = PortNotReached(
    "DRAVLET_PORT=\"parport9\": not a port; accepted forms: ppdev:PATH (Linux ppdev on the device "
    "PATH, such as ppdev:/dev/parport1), io:0xADDR (x86 port I/O at base ADDR, such as io:0x378: "
    "a base the system lists for a parallel port; needs root or CAP_SYS_RAWIO), "
    "sim:DIR[,requests][,busy=K][,dead][,dead-after=N] (a simulated copier that records what it "
    "receives in the directory DIR)",
    "Set DRAVLET_PORT to a port's name, or unset it. " + kListPorts + ".");
const std::string kMissingDeviceText = PortNotReachedOnDevice(
    "cannot open parallel port {port}: No such file or directory; no such port (load the ppdev "
    "module: sudo modprobe ppdev)");
const std::string kNotAPortText =
    PortNotReachedOnDevice("cannot claim parallel port {port}: Inappropriate ioctl for device");
const std::string kCopierStoppedText =
    "The copier did not become ready: the parallel port showed no ready signal in 8193 readings, "
    "so the port was closed and the rest was not sent.\nCheck that the copier is switched on, "
    "connected to the port and waiting, then try again.";
const std::string kCountBeyondTheFile =
    "The part file {chosen} was not sent: its copier header counts 65535 blocks of 8 KB, but the "
    "file holds 1 after the header; it may have been cut short.\nNothing was sent to the "
    "copier.";
// A file of a length that is a multiple of 1024 has no copier header: the upload makes one,
// but not for nothing, nor for more blocks than it can count.
const std::string kEmptyImage =
    "The image {chosen} was not sent: it is empty.\nNothing was sent to the copier.";
const std::string kTooLargeForAHeader =
    "The image {chosen} was not sent: its 5368709120 bytes are more than the 65535 blocks of 8 KB "
    "that a copier header can count.\nNothing was sent to the copier.";
std::string ShorterThanAHeader(const std::string& length) {
    return "The part file {chosen} was not sent: it holds " + length +
           ", fewer than the 512 of its copier header.\nNothing was sent to the copier.";
}
const std::string kNextPartNotAFile =
    "Cannot open the part file {folder}/GAME%nB.SWC: it is not a regular file.\nNothing was "
    "sent to the copier. Put all part files of the image in one folder, or in one archive, and "
    "try again.";
// A header that counts no blocks would start an empty image.
const std::string kCountsNoBlocks =
    "The part file {chosen} was not sent: its copier header counts 0 blocks of 8 KB.\nNothing "
    "was sent to the copier.";
const std::string kCutShort =
    "The part file {chosen} was not sent whole: block 2081 of 2100 gave 100 of its 8192 bytes, "
    "8092 are missing; the file may have been cut short while it was sent.\nThe transfer was "
    "ended after 2080 blocks.";
// Cut at the same length, the bare image keeps 612 bytes of its block 2081: no header before it.
const std::string kBareImageCutShort =
    "The part file {chosen} was not sent whole: block 2081 of 2100 gave 612 of its 8192 bytes, "
    "7580 are missing; the file may have been cut short while it was sent.\nThe transfer was "
    "ended after 2080 blocks.";
const std::string kRecordLost =
    "Closing the port failed: simulated copier: cannot write {port}/wire.bin: No such file or "
    "directory\nWhat was sent may not have been recorded or may not have reached the copier "
    "whole; try the action again.";
// A later part alone would start the copier on part of a game.
const std::string kSecondPart =
    "{chosen} is part 2 of a set: send {folder}/GAME.1, the first part.\nNothing was sent to the "
    "copier.";
const std::string kSecondLetterPart =
    "{chosen} is part 2 of a set: send {folder}/GAMEA.SWC, the first part.\nNothing was sent to "
    "the copier.";
const std::string kPercentPartMissing =
    "Cannot open the part file {folder}/GAME%nB.SWC: No such file or directory.\nNothing was "
    "sent to the copier. Put all part files of the image in one folder, or in one archive, and "
    "try again.";

using enum Action;
using enum Port;
using enum Removal;

using Maker = Scene (*)(const std::string& folder);

// An input that is identified and reported, after the alerts given.
Case Identified(const char* name, Action action, Maker make, std::vector<std::string> alerts = {}) {
    // Success: no failure text on standard output, the image shown as identified, and status 0.
    // The simulated port is named even for kInformation, since every case needs one.
    return {name, action, make, kSim, kNone, std::move(alerts), "", true, 0};
}

// The same for data that does not look like an image: Information tells so after the report
// (dravlet-cli on standard error, with exit status 12). The name is the image's as shown.
Case NoImage(const char* name, Maker make, std::vector<std::string> alerts = {},
             const std::string& shown = "{chosen}") {
    std::string told = kNotAnImage;
    told.replace(0, std::string("{chosen}").size(), shown);
    alerts.push_back(told);
    return {name, kInformation, make, kSim, kNone, std::move(alerts), "", true, 12};
}

// A file that cannot be opened as an image: the identification's message, on standard output and
// in an alert with the reason on a line of its own; the window goes on, dravlet-cli ends with
// status 1. A Transfer sends nothing.
Case NotOpened(const char* name, Action action, Maker make, const char* reason,
               Removal removal = kNone) {
    std::string alert = kVelkAlert;
    alert.append("\n").append(reason);
    return {name, action, make, kSim, removal, {alert}, kVelkError, false, 1};
}

// A copier action that fails: its message in an alert and on lines of their own on standard
// output, after the alerts given; a Transfer still identifies the image.
Case LinkFails(const char* name, Action action, Maker make, Port port, const std::string& text,
               int cliStatus, Removal removal = kNone, std::vector<std::string> alerts = {}) {
    // The failure comes last: alerts such as the one for a short image belong to the
    // identification, which runs before the copier action.
    alerts.push_back(text);
    return {name,
            action,
            make,
            port,
            removal,
            std::move(alerts),
            "\n" + text + "\n",
            action == kTransfer,
            cliStatus};
}

// A Transfer whose image or part files are refused before the port is opened: the identification
// is shown, then the refusal, and the copier never hears of it.
Case Refused(const char* name, Maker make, const std::string& text,
             std::vector<std::string> alerts = {}) {
    // Status 5 is shared with an upload cut short on the way; what sets a refusal apart is
    // portOpened, which is cleared here and left at its default by LinkFails.
    Case refused = LinkFails(name, kTransfer, make, kSim, text, 5, kNone, std::move(alerts));
    refused.portOpened = false;
    return refused;
}

}  // namespace

// As long as the images that are cut short, so that there is time to remove the copier's folder
// while blocks are still going out.
Scene LongGame(const std::string& folder) {
    const std::string path = In(folder, "long.swc");
    WriteBytes(path, CopierFile(kFirstPartBlocks, 0));
    return {path, ""};
}

// The plain good image, four blocks in one part, for the cases where the port is what goes wrong.
Scene Game(const std::string& folder) {
    const std::string path = In(folder, "game.swc");
    WriteBytes(path, CopierFile(4, 0));
    return {path, ""};
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // None of these files' data looks like an image's.
        NoImage("EmptyFile", Sized<0>, {kShortImage}),
        NoImage("OneByte", Sized<1>, {kShortImage}),
        NoImage("511Bytes", Sized<511>, {kShortImage}),
        NoImage("512Bytes", Sized<512>, {kShortImage}),
        NoImage("513Bytes", Sized<513>, {kShortImage}),
        NoImage("32767Bytes", Sized<32767>, {kShortImage}),
        NoImage("32768Bytes", Sized<32768>),
        NoImage("SparseFiveGigabytes", SparseFiveGigabytes),
        NoImage("ReadmeText", ReadmeText, {kShortImage}),
        NotOpened("Directory", kInformation, Directory, kNotAFile),
        NotOpened("Fifo", kInformation, Fifo, kNotAFile),
        NotOpened("DanglingLink", kInformation, DanglingLink, kNoSuchFile),
        NotOpened("RemovedAfterChoice", kInformation, RemovedAfterChoice, kNoSuchFile,
                  kAfterChoice),
        NoImage("PercentName", PercentName),
        NoImage("NonAsciiName", NonAsciiName),
        NoImage("ZipOfOneGame", ZipOfOneGame, {}, "{chosen}:game.swc"),

        Refused("TransferEmptyFile", Sized<0>, kEmptyImage, {kShortImage}),
        Refused("TransferOneByte", Sized<1>, ShorterThanAHeader("1 byte"), {kShortImage}),
        Refused("Transfer511Bytes", Sized<511>, ShorterThanAHeader("511 bytes"), {kShortImage}),
        Refused("Transfer512Bytes", Sized<512>, kCountsNoBlocks, {kShortImage}),
        Refused("Transfer513Bytes", Sized<513>, kCountsNoBlocks, {kShortImage}),
        Refused("TransferSparseFiveGigabytes", SparseFiveGigabytes, kTooLargeForAHeader),
        NotOpened("TransferDirectory", kTransfer, Directory, kNotAFile),
        NotOpened("TransferFifo", kTransfer, Fifo, kNotAFile),
        NotOpened("TransferDanglingLink", kTransfer, DanglingLink, kNoSuchFile),
        NotOpened("TransferRemovedAfterChoice", kTransfer, RemovedAfterChoice, kNoSuchFile,
                  kAfterChoice),
        Identified("TransferPercentName", kTransfer, PercentName),
        Identified("TransferNonAsciiName", kTransfer, NonAsciiName),
        Identified("TransferZipOfOneGame", kTransfer, ZipOfOneGame),
        Refused("TransferPercentNameWithoutItsNextPart", PercentNameWithoutItsNextPart,
                kPercentPartMissing),
        Refused("TransferWhoseNextPartIsAFifo", NextPartIsAFifo, kNextPartNotAFile),
        Refused("TransferWhoseNextPartIsADirectory", NextPartIsADirectory, kNextPartNotAFile),
        Refused("TransferOfASecondPartBesideTheFirst", SecondPart, kSecondPart),
        Refused("TransferOfASecondLetterPartBesideTheFirst", SecondLetterPart, kSecondLetterPart),
        Identified("TransferOfASecondPartAlone", kTransfer, SecondPartAlone),
        Refused("TransferCount65535OverATinyFile", CountBeyondATinyFile, kCountBeyondTheFile,
                {kShortImage}),
        // Every part is open before the first byte goes: one removed meanwhile still goes whole.
        {"TransferPartRemovedDuringTheUpload",
         kTransfer,
         PartRemovedDuringTheUpload,
         kSim,
         kAtFirstBlock,
         {},
         "",
         true,
         0},
        LinkFails("TransferOfAPartCutShortDuringTheUpload", kTransfer, CutShortDuringTheUpload,
                  kSim, kCutShort, 5, kCutShortAtFirstBlock),
        LinkFails("TransferOfABareImageCutShortDuringTheUpload", kTransfer,
                  BareImageCutShortDuringTheUpload, kSim, kBareImageCutShort, 5,
                  kCutShortAtFirstBlock),

        LinkFails("TransferWhileTheCopiersFolderIsRemoved", kTransfer, LongGame,
                  kSimInAFolderThatGoes, kRecordLost, 7, kCopierFolderAtFirstBlock),
        {"TransferToACopierWithLinksPlantedInItsFolder",
         kTransfer,
         Game,
         kSimWithPlantedLinks,
         kNone,
         {},
         "",
         true,
         0},
        {"TransferToACopierWithAFifoPlantedInItsFolder",
         kTransfer,
         Game,
         kSimWithPlantedFifo,
         kNone,
         {},
         "",
         true,
         0},

        LinkFails("TransferToAnUnknownPort", kTransfer, Game, kUnknown, kUnknownPortText, 3),
        LinkFails("UnlockAnUnknownPort", kUnlock, NoFile, kUnknown, kUnknownPortText, 3),
        LinkFails("TransferToAMissingPortDevice", kTransfer, Game, kMissingDevice,
                  kMissingDeviceText, 3),
        LinkFails("RunCartOnAFileThatIsNoPort", kRunCart, NoFile, kNotAPort, kNotAPortText, 3),
        LinkFails("TransferToACopierThatStopsMidBlock", kTransfer, Game, kSimStopsMidBlock,
                  kCopierStoppedText, 4),
    };
    return cases;
}

void CutShort(const std::string& path) {
    // truncate would lengthen a shorter file with zeros, so this suits only files longer than
    // kCutShortLength, as those of kFirstPartBlocks blocks are.
    if (truncate(path.c_str(), kCutShortLength) != 0) {
        throw std::runtime_error("cannot cut short " + path);
    }
}

// GoogleTest finds this through the namespace of Case when it prints a parameter, so it must stay
// in badinput; a failing test then shows the case's name instead of raw bytes.
void PrintTo(const Case& badCase, std::ostream* out) {
    *out << badCase.name;
}

std::string Expand(std::string text, const Scene& scene, const std::string& folder,
                   const std::string& port) {
    // The first pair spells out its type, and the other two take theirs from it. The names are
    // replaced one after another, so a later one would also be found inside a value put in
    // earlier.
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"{chosen}", scene.chosen},
                                      {"{folder}", folder},
                                      {"{port}", port}}) {
        // The search goes on behind the value just put in, so a value that holds its own
        // placeholder cannot loop for ever. In \"{port}/wire.bin\" with /t/copier as the port, the
        // match at 0 is replaced and the search resumes at 9.
        for (std::size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + value.size())) {
            text.replace(at, name.size(), value);
        }
    }
    return text;
}

// The path that stands for {port} in the expected texts. A simulated copier records straight into
// copierFolder, except where the folder has to go: that one is a folder inside it, so copierFolder
// itself stays.
std::string PortPath(Port port, const std::string& copierFolder) {
    switch (port) {
        case kMissingDevice:
            // Never made by PreparePort: its absence is the case.
            return copierFolder + "/parport9";
        case kNotAPort:
            return copierFolder + "/notaport";
        case kSimInAFolderThatGoes:
            return copierFolder + "/copier";
        default:
            return copierFolder;
    }
}

std::string PortValue(Port port, const std::string& copierFolder) {
    // There is no default here, so a compiler that checks switches over enums can point out a port
    // added without a value.
    switch (port) {
        case kSim:
        case kSimWithPlantedLinks:
        case kSimWithPlantedFifo:
            return "sim:" + copierFolder;
        case kSimInAFolderThatGoes:
            return "sim:" + PortPath(port, copierFolder);
        case kSimStopsMidBlock:
            // The simulated copier stops answering after this many bytes, which is how the upload
            // breaks off within a block.
            return "sim:" + copierFolder +
                   ",dead-after=" + std::to_string(kBytesBeforeTheCopierStops);
        case kUnknown:
            // Without a form such as ppdev: in front, this is no port at all, whereas the missing
            // device below has a proper form and only its path leads nowhere.
            return "parport9";
        case kMissingDevice:
        case kNotAPort:
            return "ppdev:" + PortPath(port, copierFolder);
    }
    return {};
}

// Sets up what must lie at the port before the action starts. copierFolder has to exist already,
// as none of the calls here makes the folders above its path.
void PreparePort(Port port, const std::string& copierFolder, const Scene& scene) {
    const std::string path = PortPath(port, copierFolder);
    switch (port) {
        case kNotAPort:
            WriteText(path, "not a port");
            break;
        case kSimInAFolderThatGoes:
            std::filesystem::create_directory(path);
            break;
        case kSimWithPlantedLinks:
            // Both links lead to the chosen image. The simulated copier keeps its records in this
            // folder, so if it wrote through a link of one of these names, it would overwrite the
            // user's image.
            std::filesystem::create_symlink(scene.chosen, In(path, "header.bin"));
            std::filesystem::create_symlink(scene.chosen, In(path, "memory.bin"));
            break;
        case kSimWithPlantedFifo:
            // Takes the name of the file the bytes sent are recorded in; opening it to write would
            // normally wait for a reader that never comes.
            if (mkfifo(In(path, "wire.bin").c_str(), 0644) != 0) {
                throw std::runtime_error("cannot make the FIFO in " + path);
            }
            break;
        default:
            break;
    }
}

// A simulated port that is added must be listed here too, or the default counts it as a real one.
bool IsSimulated(Port port) {
    switch (port) {
        case kSim:
        case kSimStopsMidBlock:
        case kSimInAFolderThatGoes:
        case kSimWithPlantedLinks:
        case kSimWithPlantedFifo:
            return true;
        default:
            return false;
    }
}

}  // namespace badinput
