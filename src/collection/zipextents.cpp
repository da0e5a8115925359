/*
 * Tells whether any two members of a zip share bytes of the file, or one runs into the central
 * directory, by comparing where they lie. ZipMembersOverlap has FindDirectory locate the directory
 * from the file's end, checks its claims against the file's size, and has ReadExtents turn each
 * entry into a start and an end. Sorted by start, these need only be compared with their
 * neighbours. Whatever cannot be read or does not fit gives false, the same answer as for members
 * that lie apart.
 */
#include "zipextents.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The records of the zip format that tell where members lie, and their fixed lengths.
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::size_t kEndLength = 22;
constexpr std::size_t kZip64LocatorLength = 20;
constexpr std::size_t kZip64EndLength = 56;
constexpr std::size_t kCentralLength = 46;
constexpr std::size_t kLocalLength = 30;
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::uint16_t kZip64Extra = 0x0001;
constexpr std::uint32_t kZip64Marker32 = 0xFFFFFFFF;
constexpr std::uint16_t kZip64Marker16 = 0xFFFF;
// More than the central directory of any archive of images needs (20,000 members take about a
// megabyte); a larger one is left to libarchive rather than read into memory here.
constexpr std::uint64_t kLargestDirectory = std::uint64_t{64} << 20;

// The bytes are put together one by one, so the records may lie at any alignment and the machine's
// byte order does not matter.
std::uint16_t Read16(const unsigned char* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t Read32(const unsigned char* at) {
    return static_cast<std::uint32_t>(Read16(at)) |
           (static_cast<std::uint32_t>(Read16(at + 2)) << 16);
}

std::uint64_t Read64(const unsigned char* at) {
    return static_cast<std::uint64_t>(Read32(at)) |
           (static_cast<std::uint64_t>(Read32(at + 4)) << 32);
}

// count bytes at offset, all of them or none.
std::optional<std::vector<unsigned char>> ReadAt(int fd, std::uint64_t offset, std::size_t count) {
    // The whole buffer is allocated before anything is read, so callers bound count first.
    std::vector<unsigned char> bytes(count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t read =
            pread(fd, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
        if (read <= 0) {
            return std::nullopt;
        }
        got += static_cast<std::size_t>(read);
    }
    return bytes;
}

// FindDirectory fills this by position, so the order of the fields matters.
struct Directory {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t entries = 0;
};

// The end of central directory record, the last in the file, and where zip64's stands for its
// fields, zip64's own.
std::optional<Directory> FindDirectory(int fd, std::uint64_t fileSize) {
    if (fileSize < kEndLength) {
        return std::nullopt;
    }
    // The record is 22 bytes and its comment at most 65,535, so it starts within the last 65,557
    // bytes.
    const std::size_t tail =
        static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kEndLength + kLongestComment));
    const std::uint64_t tailStart = fileSize - tail;
    const auto bytes = ReadAt(fd, tailStart, tail);
    if (!bytes) {
        return std::nullopt;
    }
    // Goes backwards from the last place where a whole record fits; at is lowered before the body
    // runs, hence the + 1.
    for (std::size_t at = tail - kEndLength + 1; at-- > 0;) {
        const unsigned char* end = bytes->data() + at;
        // The signature's bytes may also turn up inside a comment or a member's data, so the
        // record's comment must end exactly where the file does. In a file of 100 bytes without a
        // comment, at is 78 and 78 + 22 + 0 makes 100.
        if (Read32(end) != kEndSignature || at + kEndLength + Read16(end + 20) != tail) {
            continue;
        }
        Directory directory{Read32(end + 16), Read32(end + 12), Read16(end + 10)};
        // A field filled with ones says that the real value is in zip64's record.
        const bool zip64 = directory.offset == kZip64Marker32 || directory.size == kZip64Marker32 ||
                           directory.entries == kZip64Marker16;
        if (!zip64) {
            return directory;
        }
        const std::uint64_t endOffset = tailStart + at;
        if (endOffset < kZip64LocatorLength) {
            return std::nullopt;
        }
        // The locator lies right before the end record, and its bytes from 8 on give the place of
        // zip64's own end record.
        const auto locator = ReadAt(fd, endOffset - kZip64LocatorLength, kZip64LocatorLength);
        if (!locator || Read32(locator->data()) != kZip64LocatorSignature) {
            return std::nullopt;
        }
        const auto end64 = ReadAt(fd, Read64(locator->data() + 8), kZip64EndLength);
        if (!end64 || Read32(end64->data()) != kZip64EndSignature) {
            return std::nullopt;
        }
        // All three values are taken from here, even if only one was marked.
        return Directory{Read64(end64->data() + 48), Read64(end64->data() + 40),
                         Read64(end64->data() + 32)};
    }
    return std::nullopt;
}

// The bytes a member takes in the file: its local header, name, extra field and stored data.
struct Extent {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// The central directory's entries in turn; false when one does not hang together.
bool ReadExtents(int fd, const Directory& directory, std::uint64_t fileSize,
                 std::vector<Extent>& extents) {
    const auto bytes = ReadAt(fd, directory.offset, static_cast<std::size_t>(directory.size));
    if (!bytes) {
        return false;
    }
    std::size_t at = 0;
    for (std::uint64_t entry = 0; entry < directory.entries; ++entry) {
        // Checked for every entry, since the number of entries and the directory's size are
        // separate claims.
        if (at + kCentralLength > bytes->size()) {
            return false;
        }
        const unsigned char* central = bytes->data() + at;
        if (Read32(central) != kCentralSignature) {
            return false;
        }
        std::uint64_t compressed = Read32(central + 20);
        const std::uint32_t uncompressed = Read32(central + 24);
        std::uint64_t localOffset = Read32(central + 42);
        const std::size_t nameLength = Read16(central + 28);
        const std::size_t extraLength = Read16(central + 30);
        const std::size_t commentLength = Read16(central + 32);
        // The next entry's place depends on this one's three variable lengths, and is checked
        // before the extra field is read.
        const std::size_t next = at + kCentralLength + nameLength + extraLength + commentLength;
        if (next > bytes->size()) {
            return false;
        }
        // zip64's extra field holds, in this order, those of the sizes and the offset that the
        // entry marks as not fitting its own fields.
        const unsigned char* extra = central + kCentralLength + nameLength;
        for (std::size_t field = 0; field + 4 <= extraLength;) {
            const std::uint16_t id = Read16(extra + field);
            const std::size_t length = Read16(extra + field + 2);
            // A block that claims more than the extra field has left would be read into the
            // comment or the next entry.
            if (field + 4 + length > extraLength) {
                return false;
            }
            if (id == kZip64Extra) {
                std::size_t value = field + 4;
                // Takes the next 8 bytes of the block if it still has them, and otherwise leaves
                // the value as it was.
                const auto take = [&](std::uint64_t& into) {
                    if (value + 8 <= field + 4 + length) {
                        into = Read64(extra + value);
                        value += 8;
                    }
                };
                std::uint64_t skipped = 0;
                if (uncompressed == kZip64Marker32) {
                    // The uncompressed size is of no use here, but comes first: if it and the
                    // offset are marked, the first 8 bytes are the size and the next 8 the offset.
                    take(skipped);
                }
                if (compressed == kZip64Marker32) {
                    take(compressed);
                }
                if (localOffset == kZip64Marker32) {
                    take(localOffset);
                }
            }
            field += 4 + length;
        }
        const auto local = ReadAt(fd, localOffset, kLocalLength);
        if (!local || Read32(local->data()) != kLocalSignature) {
            return false;
        }
        // The name and extra lengths are the local header's own, as its extra field may differ in
        // length from the directory's. A member at 0 with a name of 5 bytes, no extra field and
        // 100 bytes of data ends at 30 + 5 + 100 = 135.
        const std::uint64_t dataStart =
            localOffset + kLocalLength + Read16(local->data() + 26) + Read16(local->data() + 28);
        // The size alone is compared first, so that a huge zip64 value cannot make the sum wrap.
        if (compressed > fileSize || dataStart + compressed > fileSize) {
            return false;
        }
        extents.push_back({localOffset, dataStart + compressed});
        at = next;
    }
    return true;
}

}  // namespace

bool ZipMembersOverlap(int fd) {
    struct stat status;
    if (fstat(fd, &status) != 0) {
        return false;
    }
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    const std::optional<Directory> directory = FindDirectory(fd, fileSize);
    // The order keeps the subtraction from wrapping. An entry takes at least 46 bytes, so a
    // directory of 1,000 bytes can hold no more than 21; this also bounds the loop and the list of
    // extents.
    if (!directory || directory->size > kLargestDirectory || directory->size > fileSize ||
        directory->offset > fileSize - directory->size ||
        directory->entries > directory->size / kCentralLength) {
        return false;
    }
    std::vector<Extent> extents;
    if (!ReadExtents(fd, *directory, fileSize, extents)) {
        return false;
    }
    // The central directory is the last of the extents: no member's data may run into it.
    extents.push_back({directory->offset, directory->offset + directory->size});
    // Entries may name their members in any order, so they are put in the order of the file first.
    std::sort(extents.begin(), extents.end(),
              [](const Extent& a, const Extent& b) { return a.start < b.start; });
    for (std::size_t i = 1; i < extents.size(); ++i) {
        // Neighbours are enough: if each extent ends by the start of the next, none can reach a
        // later one. Extents of 0 to 135 and 135 to 270 only touch and pass, while a second one
        // starting at 100 overlaps. Two entries that name the same local header start at the same
        // place and so overlap too.
        if (extents[i].start < extents[i - 1].end) {
            return true;
        }
    }
    return false;
}
