// The hashes by which ROM-set DATs list an image's data: CRC32 (from zlib), MD5, SHA-1 and
// SHA-256 (from OpenSSL's libcrypto), of the ROM data without its copier header, which is what the
// DATs list, and for a file with a copier header also of the whole file. They are gathered run by
// run as one read of the file passes (WholeFileReader), in the same little memory whatever the
// file's size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "wholefilereader.h"

using Md5 = std::array<unsigned char, 16>;
using Sha1 = std::array<unsigned char, 20>;
using Sha256 = std::array<unsigned char, 32>;

// The four hashes of one run of bytes, and how many bytes it held.
struct Digests {
    std::uint64_t bytes = 0;
    std::uint32_t crc32 = 0;
    Md5 md5{};
    Sha1 sha1{};
    Sha256 sha256{};
};

struct ImageHashes {
    // The ROM data: the file without its copier header.
    Digests data;
    // The whole file, copier header and all; only for a file with a copier header (for one
    // without, it would be data again).
    std::optional<Digests> file;
};

// Lowercase hexadecimal, as DATs and other tools write hashes: eight digits for a CRC32 (leading
// zeros kept), two a byte for the others.
std::string HexCrc32(std::uint32_t crc);
std::string Hex(std::span<const unsigned char> bytes);

// Which of the hashes an ImageHasher computes: a DAT is matched by SHA-1 and by size and CRC32
// alone, and MD5 and SHA-256 would take more time than the two together.
enum class HashSelection {
    kAll,
    kDatKeys,  // CRC32 and SHA-1; md5 and sha256 are left zero
};

// One image at a time: Begin, then the file's runs through Add (from its first byte to its end),
// then Finish. The hashing contexts are kept from one image to the next.
class ImageHasher : public FileScan {
public:
    explicit ImageHasher(HashSelection selection = HashSelection::kAll);
    ~ImageHasher() override;
    ImageHasher(const ImageHasher&) = delete;
    ImageHasher& operator=(const ImageHasher&) = delete;

    // Starts an image whose ROM data follows a copier header of copierHeader bytes (0 for a bare
    // image). False, with the reason in error, when the system's libcrypto cannot start one of
    // the hashes.
    bool Begin(std::uint64_t copierHeader, std::string& error);

    void Add(std::uint64_t offset, const unsigned char* bytes, std::size_t count) override;

    // The hashes once the whole file has passed. False, with the reason in error, when libcrypto
    // failed on the way or the runs did not follow one another from the file's first byte.
    bool Finish(ImageHashes& hashes, std::string& error);

private:
    class DigestRun;

    HashSelection fSelection;
    std::unique_ptr<DigestRun> fData;
    std::unique_ptr<DigestRun> fFile;
    std::uint64_t fCopierHeader = 0;
    std::uint64_t fNextOffset = 0;
    bool fOutOfOrder = false;
};
