// Part files: an image too large for one file is split over several, each with its own copier
// header, and each names the next by a rule the copiers' own tools follow. The upload, its block
// count and the joining of parts all walk a chain the same way, with PartChain.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "copierheader.h"
#include "filedescriptor.h"

// The path of the part file after the one at path, in the same folder: an extension of a single
// digit 1 to 8 goes up by one (GAME.1, GAME.2); otherwise the last character of the name before
// the extension goes up by one (GAMEA.SWC, GAMEB.SWC). The extension starts at the file name's
// last dot, also when that is its first character. Empty when no such name can be made (no name
// before the extension, or a character that would become a path separator).
std::string NextPartPath(const std::string& path);

// The paths of the part files whose next part file, by NextPartPath, is the one at path: GAME.1
// for GAME.2, GAMEA.SWC for GAMEB.SWC, both GAME.8 and GAMD.9 for GAME.9 (the digit's first).
// None for GAME.1, which no name comes before, nor where the one before would need a separator
// or a NUL.
std::vector<std::string> PreviousPartPaths(const std::string& path);

// The path without the extension of its file name, by the same rule: GAME for GAME.SWC, so that
// GAME.1 and the parts after it are named as the upload finds them.
std::string PathWithoutExtension(const std::string& path);

// Opens the part file at path for reading. Returns its descriptor, or one that is not open with
// reason saying why for the user (the system's words, or that the path names no regular file). Only
// regular files are taken: opening a FIFO would wait for a writer for good, and a directory reads
// as nothing.
FileDescriptor OpenPartFile(const std::string& path, std::string& reason);

// How a chain opens its files by their names: OpenPartFile for files in a folder; a room above,
// whose images lie elsewhere (a member of an archive, named "ARCHIVE:MEMBER"), passes its own.
// It gives a descriptor that reads from the part's first byte as a regular file of the part's
// length does, or none with reason for the user.
using PartOpener = FileDescriptor (*)(const std::string& name, std::string& reason);

// The 8 KB blocks of image data that a part file of size bytes holds after its 512-byte copier
// header, a last partial block counted as a block.
uint32_t BlocksHeld(off_t size);

// Reads size bytes of fd into buffer, as many as the file still holds, and returns how many it got
// (fewer at the end of the file or at a read error); the rest of the buffer is zero, so a short
// part file never repeats the bytes of the block before.
size_t ReadFilled(int fd, unsigned char* buffer, size_t size);

// One part file of a chain, open for reading.
struct ChainPart {
    std::string path;
    FileDescriptor file;
    struct stat status{};  // at the open: its size is what every read of the part must give
    // A first file whose length shows no copier header: a bare image, the whole image in one file.
    bool headerless = false;
    // The copier header the part starts with, read from the file (zeros where it is shorter than
    // a header), and how many of its bytes the file gave; the file's offset is then at the data.
    // Nothing is read for a headerless part.
    CopierHeader header{};
    size_t headerRead = 0;

    off_t Size() const { return status.st_size; }
    // The bytes of the header a file of this size must give.
    size_t HeaderHeld() const;
    // Its header says a further part file follows.
    bool MorePartsFollow() const {
        return !headerless && (header[kModeField] & kModeMoreParts) != 0;
    }
};

// The part files of an image, from its first on: each part's copier header says whether a further
// one follows (bit 6 of its mode byte), and the next one's name follows from the one before.
class PartChain {
public:
    explicit PartChain(std::string first, PartOpener opener = OpenPartFile)
        : fOpener(opener), fNext(std::move(first)) {}

    enum class Step {
        kPart,       // the next part file is open, its header read
        kEnd,        // the part before was the last
        kNoName,     // a further part follows, but no name for it follows from the one before
        kNotOpened,  // the next part file could not be opened; reason says why
    };
    // Opens the next part file into part.
    Step Next(ChainPart& part, std::string& reason);

    // The path Next tried last, and the one of the part before it ("" before the second).
    const std::string& Tried() const { return fTried; }
    const std::string& Previous() const { return fPrevious; }

private:
    PartOpener fOpener;
    std::string fNext;
    std::string fTried;
    std::string fPrevious;
    bool fFirst = true;
    bool fEnded = false;
};

// Where a part file stands in the set of part files it belongs to: the set's first part file and
// the part's number in it (1 for the first, with first its own path).
struct PlaceInSet {
    std::string first;
    unsigned number = 1;
};

// Walks back from the part file at path, which has a copier header, to the first part of its set:
// as long as a part file lies beside it (opened through opener) whose next part file is the one
// reached, by NextPartPath, and whose copier header says a further part file follows. So the walk
// from the first part on, the upload's own, reaches path as part number. A part with none such
// before it, a lone GAME.2 or a GAME.2 whose GAME.1 is a whole image, is the first of its own.
PlaceInSet FindPlaceInSet(const std::string& path, PartOpener opener = OpenPartFile);

// How a refusal of a later part names it and the first part, without a full stop, for the verb
// of what the user should do: "GAME.2 is part 2 of a set: send GAME.1, the first part".
std::string LaterPartText(const std::string& path, const PlaceInSet& place,
                          const std::string& verb);

// Why a part file cannot go up or be joined, or "" when it can, in the words of a clause about it
// ("its copier header gives the file type 5, ..."): shorter than a copier header, a file type
// other than a game image, a header counting no blocks, or more blocks than the file holds after
// it (a partial last block counted as a block). The header's count alone decides what is sent: a
// count past the file's end would send blocks of nothing, none at all would start an empty image;
// bytes beyond the count (an intro, say) stay behind.
std::string PartRefusal(const ChainPart& part);

// An image's part files, each open and its copier header checked.
struct CheckedChain {
    std::vector<ChainPart> parts;
    uint64_t blocks = 0;  // what their headers count, all told
};

// Why the walk of a chain stopped before its end.
struct ChainFailure {
    enum Kind {
        kNone,
        kFirstNotOpened,  // the image itself could not be opened: reason says why
        kNotOpened,       // a further part file could not be opened (path): reason says why
        kNoName,          // after the part file at path, no name for the next follows
        kRefused,         // PartRefusal of the part at path: reason
        kTooManyBlocks,   // the parts count more than a copier header can: reason
        kDisagreement,    // the part at path and the first disagree on map or RAM: reason
        kLaterPart,       // the image at path is a later part of the set place says
    };
    Kind kind = kNone;
    std::string path;
    std::string reason;
    PlaceInSet place;
};

// Opens and checks every part file of the image whose first part file is at first, before
// anything is sent or written: the copier must never start on part of an image, nor a joined
// file hold part of one, so a later part of a set whose first part lies beside it is refused. A
// bare first file (no copier header) is the whole image.
ChainFailure CheckChain(const std::string& first, CheckedChain& chain,
                        PartOpener opener = OpenPartFile);
