// Archives made for the tests by bsdtar (libarchive's own tool, Debian package libarchive-tools):
// zip (deflated or stored), 7z (LZMA, deflated or stored) and gzip, of members given by name and
// bytes, folders among them, in the order given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace archivetest {

// kZip64: a deflated zip with zip64's records and extra fields, as a zip of more than 4 GiB has.
enum class Form { kZip, kZipStored, kZip64, kSevenZip, kSevenZipStored, kSevenZipDeflated, kGzip };

struct Member {
    std::string name;
    std::string bytes;
    bool folder = false;
    // When set, the member is that many zero bytes instead of bytes, staged as a sparse file: a
    // member of gigabytes costs the disk nothing.
    std::uint64_t zeros = 0;
};

// Writes the archive at path (a gzip file of the first member alone); a passphrase encrypts a
// zip's members. Throws when it cannot.
void WriteArchive(const std::string& path, Form form, const std::vector<Member>& members,
                  const std::string& passphrase = {});

// Where bytes lie in the file at path: the first place that holds them. Throws when they are not
// there (as in an archive whose data is packed).
std::size_t OffsetOf(const std::string& path, const std::string& bytes);

// A zip bomb of overlapping members: one deflated block of shared bytes (all zero) at the end,
// and members 1 to count before it, each member's deflated data quoting the local headers of the
// members after it (as stored deflate blocks) and then running on into the shared block. Each
// member unpacks to the headers after it and the whole shared block; every CRC and size holds.
void WriteOverlappingZip(const std::string& path, std::size_t count, std::size_t sharedBytes);

// Makes the first LZMA coder that the 7z at path names in its end header (the members' coder
// where that header is plain, the header's own where it is packed) ask for dictionary bytes, the
// header's CRCs made to match. The data still unpacks: the dictionary only has to be large enough.
// Returns the header's first byte: 0x01 for a plain header, 0x17 for a packed one.
unsigned char SetSevenZipDictionary(const std::string& path, std::uint32_t dictionary);

// A zip of count members, copy1.sfc to copyN.sfc, each holding bytes, deflated once by zlib and
// stored count times: an archive that unpacks to far more than bsdtar could make quickly.
void WriteZipOfCopies(const std::string& path, std::size_t count, const std::string& bytes);

}  // namespace archivetest
