// Images inside .zip, .7z and .gz files, read through libarchive (a .gz through zlib,
// gzipfile.h). A member is read whole into an
// anonymous memory file, sealed against change, so whatever reads an image by its descriptor reads
// a member the same way. The archive itself is only ever read.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filedescriptor.h"

// Larger than any Super NES image with its copier header: a member beyond it is no image, and
// reading it would only take memory.
constexpr std::uint64_t kLargestMember = std::uint64_t{64} << 20;

// What one pass over an archive may unpack into the copies of its members, all of them together:
// a few images' worth, and no more than 1024 times the archive's own size (deflate of the most
// uniform data gets near that ratio, images nowhere near it). Past it the archive is a bomb.
constexpr std::uint64_t kLargestArchiveUnpack = 8 * kLargestMember;
constexpr std::uint64_t kLargestUnpackRatio = 1024;

// The most memory one coder of a 7z may ask for (its dictionary or model): 7-Zip's own largest
// preset takes 64 MiB; a 7z whose header asks for more is refused before anything is decoded.
constexpr std::uint64_t kLargestCoderMemory = std::uint64_t{256} << 20;

// A regular member: its path inside the archive and, where the archive records it, its size.
struct ArchiveMember {
    std::string name;
    std::optional<std::uint64_t> size;
    bool encrypted = false;
};

// Why an archive or a member was refused; message names the file and says what is wrong.
struct ArchiveFailure {
    enum class Kind {
        kNone,
        // not of the form its name says, damaged where it says what it holds, or laid out as no
        // writer lays one out (members that overlap)
        kNotAnArchive,
        kDamaged,  // a member's data cannot be read or does not match the CRC stored with it
        kEncrypted,
        kTooLarge,
        kArchiveTooLarge,  // its members together unpack to more than the archive's bound
        kNoSuchMember,
        kSystem,       // the system refused a read, or the memory for the member's copy
        kInterrupted,  // the program was asked to stop (WatchArchiveReadsFor)
    };
    Kind kind = Kind::kNone;
    std::string message;
};

// A read that takes long (a 7z's solid block decoded through gigabytes to reach a member) ends
// when the program is asked to stop: the program names the flag its signal handler sets (a
// signal's number, 0 while none), and each read of an archive's data looks at it first; the pass
// then fails with kInterrupted. Null, as at the start, for none.
void WatchArchiveReadsFor(const std::atomic<int>* stopRequest);

// One pass over an archive's members, in the order the archive holds them.
class ArchiveReader {
public:
    ArchiveReader();
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Starts a pass over the archive open at fd from its first byte. path is its name for the
    // messages and tells its kind: a .gz holds one member, named after the file without ".gz";
    // anything else is taken for a .zip or .7z, whichever its content is. The caller keeps fd open
    // for the pass, which moves its offset.
    bool Open(int fd, const std::string& path, ArchiveFailure& failure);

    // Moves to the next regular member, passing over folders, links and the like. False at the end
    // of the archive (failure's kind kNone) or when it cannot be read further.
    bool NextMember(ArchiveMember& member, ArchiveFailure& failure);

    // The member NextMember moved to, read whole into a sealed anonymous memory file (its position
    // at the start). None, with failure, when it is encrypted, larger than largest (what the
    // caller takes it for may be larger than an image: a DAT, say),
    // damaged or its data does not match its stored CRC; or when it takes the pass past its bound
    // (kLargestArchiveUnpack, kLargestUnpackRatio): failure then refuses the archive, and the pass
    // is at its end.
    FileDescriptor ReadMember(ArchiveFailure& failure, std::uint64_t largest = kLargestMember);

private:
    struct State;
    std::unique_ptr<State> fState;
};

// "ARCHIVE:MEMBER", the name by which a member is shown and named.
std::string MemberPath(const std::string& archivePath, const std::string& member);

// Every regular member of the archive at fd, in order.
bool ListArchive(int fd, const std::string& path, std::vector<ArchiveMember>& members,
                 ArchiveFailure& failure);

// The member of the archive at fd named exactly member, read as ReadMember reads it (no larger than
// largest); kNoSuchMember
// when the archive holds none by that name. A part chain inside an archive names each next part
// by the part-file rule and opens it here.
FileDescriptor OpenArchiveMember(int fd, const std::string& path, const std::string& member,
                                 ArchiveFailure& failure, std::uint64_t largest = kLargestMember);
