/*
 * Walks an image split over several part files, from one name to the next, and checks that the
 * parts together make one uploadable image. The walk opens a name, reads its copier header, and
 * derives the next name when that header announces another part. The chain check drives the walk,
 * asks whether the starting file is itself a later part by walking names backwards, and tests each
 * header before it keeps the part. The forward and backward naming rules mirror each other, so a
 * change to one needs the same change in the other.
 */
#include "partchain.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "fullio.h"
#include "regularfile.h"

namespace {

// Where the file name starts in path, and where its extension's dot is (npos for none): the last
// dot of the file name, also when it is its first character (.SWC is an extension alone).
struct NameParts {
    std::string::size_type leaf;
    std::string::size_type dot;
};

NameParts SplitName(const std::string& path) {
    // With no slash, rfind gives npos, and adding 1 wraps it to 0.
    const std::string::size_type leaf = path.rfind('/') + 1;  // 0 when there is no folder
    const std::string::size_type dot = path.rfind('.');
    // A dot in front of the leaf belongs to a folder: "set.1/game" has no extension.
    return {leaf, dot != std::string::npos && dot >= leaf ? dot : std::string::npos};
}

}  // namespace

// A one-digit extension from 1 to 8 counts up: game.1 gives game.2. Otherwise the last character
// before the extension goes up by one: gamea.swc gives gameb.swc, and game.9 gives gamf.9. An
// empty result means that no next name can be formed.
std::string NextPartPath(const std::string& path) {
    const auto [leaf, dot] = SplitName(path);
    const bool hasExtension = dot != std::string::npos;
    std::string next = path;

    if (hasExtension && dot + 2 == path.size() && path[dot + 1] >= '1' && path[dot + 1] <= '8') {
        ++next[dot + 1];
        return next;
    }
    const std::string::size_type nameEnd = hasExtension ? dot : path.size();
    // The name is an extension alone, or empty, so there is no character to raise.
    if (nameEnd == leaf) {
        return {};
    }
    // Plain char may be signed; unsigned keeps bytes from 0x80 up comparable and makes the 0xFF
    // test work.
    const unsigned char last = static_cast<unsigned char>(path[nameEnd - 1]);
    // 0xFF would wrap round to a NUL, and '.' would become '/', which would point into another
    // folder.
    if (last == 0xFF || last + 1 == '/') {
        return {};
    }
    next[nameEnd - 1] = static_cast<char>(last + 1);
    return next;
}

// The names that NextPartPath would turn into path, at most two, the lowered digit first. For
// game.9 these are game.8 and gamd.9; game.1 has none.
std::vector<std::string> PreviousPartPaths(const std::string& path) {
    const auto [leaf, dot] = SplitName(path);
    const bool hasExtension = dot != std::string::npos;
    const bool oneDigit =
        hasExtension && dot + 2 == path.size() && path[dot + 1] >= '0' && path[dot + 1] <= '9';
    std::vector<std::string> previous;
    // From '2' on, since the forward rule raises no digit below '1'.
    if (oneDigit && path[dot + 1] >= '2') {
        previous.push_back(path);
        --previous.back()[dot + 1];
    }
    // An extension that the rule raises itself never comes from the name's last character.
    if (oneDigit && path[dot + 1] >= '1' && path[dot + 1] <= '8') {
        return previous;
    }
    const std::string::size_type nameEnd = hasExtension ? dot : path.size();
    if (nameEnd == leaf) {
        return previous;
    }
    const unsigned char last = static_cast<unsigned char>(path[nameEnd - 1]);
    // Lowering 1 would put a NUL in the name, and lowering '0' would give '/'. So game0.swc has no
    // predecessor.
    if (last <= 1 || last - 1 == '/') {
        return previous;
    }
    previous.push_back(path);
    previous.back()[nameEnd - 1] = static_cast<char>(last - 1);
    return previous;
}

std::string PathWithoutExtension(const std::string& path) {
    const std::string::size_type dot = SplitName(path).dot;
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// The default kind of opener for a chain: on failure it returns no open file and puts the cause in
// reason, which stays untouched on success.
FileDescriptor OpenPartFile(const std::string& path, std::string& reason) {
    struct stat status;
    RegularFileFailure failure;
    FileDescriptor file = OpenRegularFile(path.c_str(), status, failure);
    if (failure == RegularFileFailure::kNotOpened) {
        reason = std::strerror(errno);
    } else if (failure == RegularFileFailure::kNotRegular) {
        reason = "it is not a regular file";
    }
    return file;
}

// Whole or partial 8 KB blocks behind the copier header: 512 + 8193 bytes hold 2. A file no longer
// than its header holds none.
uint32_t BlocksHeld(off_t size) {
    constexpr auto kHeader = static_cast<off_t>(kCopierHeaderSize);
    return size <= kHeader ? 0 : static_cast<uint32_t>(BlocksFor(size - kHeader));
}

// Returns the bytes really read, so that a caller can tell the file's own zeros from the filling.
size_t ReadFilled(int fd, unsigned char* buffer, size_t size) {
    // At the end of the file, or at a read error, the rest counts as missing.
    const size_t filled = io::ReadFull(fd, buffer, size).done;
    std::memset(buffer + filled, 0, size - filled);
    return filled;
}

size_t ChainPart::HeaderHeld() const {
    return Size() <= 0 ? 0 : static_cast<size_t>(std::min<off_t>(Size(), kCopierHeaderSize));
}

// Gives one part per call. Each outcome but a part that announces a successor sets fEnded, so
// calls after the last part or after a failure return kEnd.
PartChain::Step PartChain::Next(ChainPart& part, std::string& reason) {
    if (fEnded) {
        return Step::kEnd;
    }
    // fTried becomes the name for this call and fPrevious the one before it, so on kNoName
    // fPrevious still names the part that announced the missing one.
    fPrevious = std::exchange(fTried, fNext);
    if (fTried.empty()) {
        fEnded = true;
        return Step::kNoName;
    }
    part = ChainPart();
    part.path = fTried;
    part.file = fOpener(fTried, reason);
    if (!part.file.IsOpen() || fstat(part.file.Get(), &part.status) != 0) {
        if (part.file.IsOpen()) {
            // Taken before Reset, because closing the file may change errno. If the opener itself
            // failed, its own reason stands.
            reason = std::strerror(errno);
            part.file.Reset();
        }
        fEnded = true;
        return Step::kNotOpened;
    }
    // Only the first file can lack a copier header: without one, nothing says a part follows.
    part.headerless = fFirst && !HasCopierHeader(part.Size());
    fFirst = false;
    if (!part.headerless) {
        part.headerRead = ReadFilled(part.file.Get(), part.header.data(), part.header.size());
    }
    if (part.MorePartsFollow()) {
        fNext = NextPartPath(fTried);
    } else {
        fEnded = true;
    }
    return Step::kPart;
}

namespace {

// Whether the part file at path opens as a chain's first does and says a further part follows.
bool SaysMorePartsFollow(const std::string& path, PartOpener opener) {
    PartChain walk(path, opener);
    ChainPart part;
    std::string reason;
    return walk.Next(part, reason) == PartChain::Step::kPart && part.MorePartsFollow();
}

}  // namespace

// Steps back as long as a possible predecessor exists and announces a further part. Given g.3,
// with g.2 and g.1 both announcing one, it ends at g.1 with number 3.
PlaceInSet FindPlaceInSet(const std::string& path, PartOpener opener) {
    PlaceInSet place{path, 1};
    // Each step back lowers a character of the file name, so the walk ends.
    for (bool steppedBack = true; steppedBack;) {
        steppedBack = false;
        for (const std::string& previous : PreviousPartPaths(place.first)) {
            if (SaysMorePartsFollow(previous, opener)) {
                place.first = previous;
                ++place.number;
                steppedBack = true;
                break;
            }
        }
    }
    return place;
}

std::string LaterPartText(const std::string& path, const PlaceInSet& place,
                          const std::string& verb) {
    return path + " is part " + std::to_string(place.number) + " of a set: " + verb + " " +
           place.first + ", the first part";
}

namespace {

std::string Counted(uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// An empty text means the part is accepted. The order matters: the length and the read are tested
// first, so the header's fields are judged only once all 512 bytes came from the file.
std::string PartRefusal(const ChainPart& part) {
    if (part.headerless) {
        return {};
    }
    const off_t size = part.Size();
    if (size < static_cast<off_t>(kCopierHeaderSize)) {
        // Zeros in place of the missing bytes would make a header the file never had.
        return "it holds " + Counted(static_cast<uint64_t>(size), "byte", "bytes") +
               ", fewer than the 512 of its copier header";
    }
    if (part.headerRead < kCopierHeaderSize) {
        return "its copier header could not be read whole: the file may have been cut short";
    }
    if (IsRefusedHeader(part.header.data())) {
        return "its copier header gives the file type " +
               std::to_string(part.header[kFileTypeField]) +
               ", and only type 4, a game image, can be uploaded";
    }
    const uint32_t counted = HeaderBlockCount(part.header.data());
    const uint32_t held = BlocksHeld(size);
    if (counted == 0) {
        return "its copier header counts 0 blocks of 8 KB";
    }
    // A file may hold more than its header counts, but not less: a count of 3 over 16384 bytes of
    // data, 2 blocks, is refused.
    if (counted > held) {
        return "its copier header counts " + Counted(counted, "block", "blocks") +
               " of 8 KB, but the file holds " + std::to_string(held) +
               " after the header; it may have been cut short";
    }
    return {};
}

// Fills chain with the accepted parts, their files moved along with them, and the total of their
// blocks. Success returns a ChainFailure left at its defaults; after a failure chain keeps the
// parts accepted before it.
ChainFailure CheckChain(const std::string& first, CheckedChain& chain, PartOpener opener) {
    chain = CheckedChain();
    PartChain walk(first, opener);
    for (;;) {
        ChainPart part;
        ChainFailure failure;
        switch (walk.Next(part, failure.reason)) {
            case PartChain::Step::kEnd:
                return {};
            case PartChain::Step::kNoName:
                failure.kind = ChainFailure::kNoName;
                failure.path = walk.Previous();
                return failure;
            case PartChain::Step::kNotOpened:
                failure.kind =
                    chain.parts.empty() ? ChainFailure::kFirstNotOpened : ChainFailure::kNotOpened;
                failure.path = walk.Tried();
                return failure;
            case PartChain::Step::kPart:
                break;
        }
        failure.path = part.path;
        // Sent or joined from a later part on, the image would lack its beginning.
        if (chain.parts.empty() && !part.headerless) {
            failure.place = FindPlaceInSet(part.path, opener);
            if (failure.place.number > 1) {
                failure.kind = ChainFailure::kLaterPart;
                return failure;
            }
        }
        failure.reason = PartRefusal(part);
        if (!failure.reason.empty()) {
            failure.kind = ChainFailure::kRefused;
            return failure;
        }
        if (part.headerless) {
            // What the made header will count, and whether it can, is the maker's to say.
            chain.blocks = BlocksFor(part.Size());
            chain.parts.push_back(std::move(part));
            return {};
        }
        // Sums what the headers count, not what the files hold; PartRefusal has made sure that
        // each count is at least 1 and covered by its file.
        chain.blocks += HeaderBlockCount(part.header.data());
        // The first part is compared with itself and so agrees.
        const ChainPart& head = chain.parts.empty() ? part : chain.parts.front();
        // The mask drops the bit for further parts, which differs between the last part and the
        // others: 0x70 and 0x30 both give 0x30.
        const unsigned char mode = part.header[kModeField] & kModeMapAndRam;
        const unsigned char firstMode = head.header[kModeField] & kModeMapAndRam;
        if (mode != firstMode) {
            failure.kind = ChainFailure::kDisagreement;
            failure.reason = part.path + " and " + head.path +
                             " disagree on the image's map or battery RAM: " + head.path +
                             "'s copier header says " + DescribeMode(firstMode) + ", " + part.path +
                             "'s says " + DescribeMode(mode);
            return failure;
        }
        // Tested after each addition, so the walk stops at the part that passes the limit: 40000
        // and 30000 blocks are refused at the second.
        if (chain.blocks > kLargestBlockCount) {
            failure.kind = ChainFailure::kTooManyBlocks;
            failure.path = first;
            failure.reason = "the part files from " + first + " on hold " +
                             std::to_string(chain.blocks) +
                             " blocks of 8 KB, more than the 65535 that one copier header can "
                             "count";
            return failure;
        }
        // Moved last, since head may refer to part until here.
        chain.parts.push_back(std::move(part));
    }
}
