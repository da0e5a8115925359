// Every bad input a user can give the window program or dravlet-cli, and the answer each gets:
// the alerts, the message on standard output and how the program ends. The window program and
// dravlet-cli are both run over this one table (window_test.cpp, cli_test.cpp).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace badinput {

enum class Action { kInformation, kTransfer, kUnlock, kRunCart };

// What DRAVLET_PORT names.
enum class Port {
    kSim,                   // a simulated copier in a folder of its own
    kSimStopsMidBlock,      // one that stops answering half-way through the first block's data
    kUnknown,               // a value that names no port
    kMissingDevice,         // ppdev on a device that does not exist
    kNotAPort,              // ppdev on a regular file
    kSimInAFolderThatGoes,  // a simulated copier whose folder is removed during the upload
    kSimWithPlantedLinks,   // one whose header.bin and memory.bin are links to the chosen file
    kSimWithPlantedFifo,    // one whose wire.bin is a FIFO
};

// The bytes a copier that stops mid-block takes: the write to 0xC008 (11), bank 0 (9), the
// header (9 + 512 + 1), the first block's group write (11), its bank (9), its frame (9), then half
// of its 8192 data bytes.
constexpr unsigned kBytesBeforeTheCopierStops = 11 + 9 + 522 + 11 + 9 + 9 + 4096;

// When the run removes a file of the case.
enum class Removal {
    kNone,
    kAfterChoice,   // between its choice and its identification (dravlet-cli: before the run)
    kAtFirstBlock,  // when the upload shows its first progress step
    // The file is cut short (CutShort) when the upload shows its first progress step; dravlet-cli,
    // whose output is read later, has then not yet read the blocks it loses.
    kCutShortAtFirstBlock,
    kCopierFolderAtFirstBlock,  // the simulated copier's folder goes at the first progress step
};

// What a file of kCutShortAtFirstBlock keeps: its header, 2080 of its 2100 blocks and 100 bytes.
constexpr long long kCutShortLength = 512 + 2080 * 8192 + 100;
void CutShort(const std::string& path);

// What a case's maker built in its empty input folder.
struct Scene {
    std::string chosen;  // the path chosen in the file panel or given to dravlet-cli
    // The file the run removes (or cuts short), as the case's Removal says; the test fills in the
    // simulated copier's folder for kCopierFolderAtFirstBlock.
    std::string removed;
};

// The texts may name "{chosen}", "{folder}" (the input folder) and "{port}" (the device or the
// simulated copier's folder that DRAVLET_PORT names); Expand fills them in.
struct Case {
    const char* name;
    Action action;
    Scene (*make)(const std::string& folder);
    Port port;
    Removal removal;
    std::vector<std::string> alerts;  // every alert, in order (dravlet-cli prints them on stderr)
    std::string message;              // what standard output shows besides the report, or ""
    bool identified;                  // the image is identified and reported
    int cliStatus;                    // dravlet-cli's exit status
    // A Transfer refused before the port is opened leaves the copier untouched.
    bool portOpened = true;
};

const std::vector<Case>& Cases();
// Two of the cases' makers: a game image of 2100 blocks (long.swc) and one of 4 (game.swc).
Scene LongGame(const std::string& folder);
Scene Game(const std::string& folder);
void PrintTo(const Case& badCase, std::ostream* out);

std::string Expand(std::string text, const Scene& scene, const std::string& folder,
                   const std::string& port);

// What "{port}" stands for: the simulated copier's folder, or the device that ppdev is given (in
// that folder; for kNotAPort the run makes it a regular file).
std::string PortPath(Port port, const std::string& copierFolder);
// The value of DRAVLET_PORT for the case.
std::string PortValue(Port port, const std::string& copierFolder);
// Makes what the case's port needs in copierFolder before the run.
void PreparePort(Port port, const std::string& copierFolder, const Scene& scene);
bool IsSimulated(Port port);

}  // namespace badinput
