#include "imagehashes.h"

// libcrypto's own functions for each hash, not its EVP interface (deprecated for new code in
// OpenSSL 3, but kept, and what its EVP providers run underneath): EVP reaches every algorithm
// through its providers, which brings the whole of libcrypto into the static dravlet-cli and
// makes every short run of it start a third slower, hashes or not.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <algorithm>

namespace {

// What failed, for the user. libcrypto's error queue is left alone: reading it brings in the
// library's initialisation, and with it every other part of it.
std::string CryptoFailure(const char* doing) {
    return std::string("the system's OpenSSL library failed to ") + doing;
}

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

std::string HexCrc32(std::uint32_t crc) {
    std::string text(8, '0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = kHexDigits[(crc >> (28 - 4 * i)) & 0xF];
    }
    return text;
}

std::string Hex(std::span<const unsigned char> bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        text.push_back(kHexDigits[byte >> 4]);
        text.push_back(kHexDigits[byte & 0xF]);
    }
    return text;
}

// The hashes of one run of the file (the ROM data, or the whole file), fed as it passes.
class ImageHasher::DigestRun {
public:
    explicit DigestRun(HashSelection selection) : fAll(selection == HashSelection::kAll) {}

    bool Begin(std::string& error) {
        fDigests = Digests();
        fDigests.crc32 = static_cast<std::uint32_t>(crc32_z(0, nullptr, 0));
        fFailed = false;
        if (SHA1_Init(&fSha1) != 1 ||
            (fAll && (MD5_Init(&fMd5) != 1 || SHA256_Init(&fSha256) != 1))) {
            error = CryptoFailure(fAll ? "start the MD5, SHA-1 and SHA-256 hashes"
                                       : "start the SHA-1 hash");
            return false;
        }
        return true;
    }

    void Add(const unsigned char* bytes, std::size_t count) {
        fDigests.bytes += count;
        fDigests.crc32 = static_cast<std::uint32_t>(crc32_z(fDigests.crc32, bytes, count));
        fFailed |= SHA1_Update(&fSha1, bytes, count) != 1;
        if (fAll) {
            fFailed |= MD5_Update(&fMd5, bytes, count) != 1;
            fFailed |= SHA256_Update(&fSha256, bytes, count) != 1;
        }
    }

    bool Finish(Digests& digests, std::string& error) {
        fFailed |= SHA1_Final(fDigests.sha1.data(), &fSha1) != 1;
        if (fAll) {
            fFailed |= MD5_Final(fDigests.md5.data(), &fMd5) != 1;
            fFailed |= SHA256_Final(fDigests.sha256.data(), &fSha256) != 1;
        }
        if (fFailed) {
            error = CryptoFailure("hash the data");
            return false;
        }
        digests = fDigests;
        return true;
    }

private:
    bool fAll;
    MD5_CTX fMd5{};
    SHA_CTX fSha1{};
    SHA256_CTX fSha256{};
    Digests fDigests;
    bool fFailed = false;
};

ImageHasher::ImageHasher(HashSelection selection)
    : fSelection(selection), fData(std::make_unique<DigestRun>(selection)) {}

ImageHasher::~ImageHasher() = default;

bool ImageHasher::Begin(std::uint64_t copierHeader, std::string& error) {
    fCopierHeader = copierHeader;
    fNextOffset = 0;
    fOutOfOrder = false;
    if (copierHeader > 0 && fFile == nullptr) {
        fFile = std::make_unique<DigestRun>(fSelection);
    }
    return fData->Begin(error) && (copierHeader == 0 || fFile->Begin(error));
}

void ImageHasher::Add(std::uint64_t offset, const unsigned char* bytes, std::size_t count) {
    fOutOfOrder |= offset != fNextOffset;
    fNextOffset = offset + count;
    if (fCopierHeader > 0) {
        fFile->Add(bytes, count);
    }
    // Whatever of the run lies past the copier header.
    const std::uint64_t skip =
        std::min<std::uint64_t>(count, fCopierHeader - std::min(offset, fCopierHeader));
    if (skip < count) {
        fData->Add(bytes + skip, count - static_cast<std::size_t>(skip));
    }
}

bool ImageHasher::Finish(ImageHashes& hashes, std::string& error) {
    if (fOutOfOrder) {
        error = "the file's bytes were not hashed in order";
        return false;
    }
    ImageHashes result;
    if (!fData->Finish(result.data, error)) {
        return false;
    }
    if (fCopierHeader > 0) {
        result.file.emplace();
        if (!fFile->Finish(*result.file, error)) {
            return false;
        }
    }
    hashes = result;
    return true;
}
