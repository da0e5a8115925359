#include "imagehashes.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>

namespace {

struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct AlgorithmFree {
    void operator()(EVP_MD* algorithm) const { EVP_MD_free(algorithm); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;
using Algorithm = std::unique_ptr<EVP_MD, AlgorithmFree>;

// libcrypto's reason for its last failure, or what was being done when it gave none.
std::string CryptoFailure(const char* doing) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) {
        return std::string("the system's OpenSSL library failed to ") + doing;
    }
    char reason[256];
    ERR_error_string_n(code, reason, sizeof reason);
    return std::string("the system's OpenSSL library failed to ") + doing + ": " + reason;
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

// The four hashes of one run of the file (the ROM data, or the whole file), fed as it passes.
class ImageHasher::DigestRun {
public:
    DigestRun()
        : fMd5(EVP_MD_fetch(nullptr, "MD5", nullptr)),
          fSha1(EVP_MD_fetch(nullptr, "SHA1", nullptr)),
          fSha256(EVP_MD_fetch(nullptr, "SHA256", nullptr)),
          fMd5Context(EVP_MD_CTX_new()),
          fSha1Context(EVP_MD_CTX_new()),
          fSha256Context(EVP_MD_CTX_new()) {}

    bool Begin(std::string& error) {
        fDigests = Digests();
        fDigests.crc32 = static_cast<std::uint32_t>(crc32_z(0, nullptr, 0));
        fFailed = false;
        const std::array<std::pair<EVP_MD_CTX*, EVP_MD*>, 3> starts = {
            {{fMd5Context.get(), fMd5.get()},
             {fSha1Context.get(), fSha1.get()},
             {fSha256Context.get(), fSha256.get()}}};
        for (const auto& [context, algorithm] : starts) {
            if (context == nullptr || algorithm == nullptr ||
                EVP_DigestInit_ex(context, algorithm, nullptr) != 1) {
                error = CryptoFailure("start the MD5, SHA-1 and SHA-256 hashes");
                return false;
            }
        }
        return true;
    }

    void Add(const unsigned char* bytes, std::size_t count) {
        fDigests.bytes += count;
        fDigests.crc32 = static_cast<std::uint32_t>(crc32_z(fDigests.crc32, bytes, count));
        fFailed |= EVP_DigestUpdate(fMd5Context.get(), bytes, count) != 1;
        fFailed |= EVP_DigestUpdate(fSha1Context.get(), bytes, count) != 1;
        fFailed |= EVP_DigestUpdate(fSha256Context.get(), bytes, count) != 1;
    }

    bool Finish(Digests& digests, std::string& error) {
        fFailed |= EVP_DigestFinal_ex(fMd5Context.get(), fDigests.md5.data(), nullptr) != 1;
        fFailed |= EVP_DigestFinal_ex(fSha1Context.get(), fDigests.sha1.data(), nullptr) != 1;
        fFailed |= EVP_DigestFinal_ex(fSha256Context.get(), fDigests.sha256.data(), nullptr) != 1;
        if (fFailed) {
            error = CryptoFailure("hash the data");
            return false;
        }
        digests = fDigests;
        return true;
    }

private:
    Algorithm fMd5, fSha1, fSha256;
    Context fMd5Context, fSha1Context, fSha256Context;
    Digests fDigests;
    bool fFailed = false;
};

ImageHasher::ImageHasher() : fData(std::make_unique<DigestRun>()) {}

ImageHasher::~ImageHasher() = default;

bool ImageHasher::Begin(std::uint64_t copierHeader, std::string& error) {
    fCopierHeader = copierHeader;
    fNextOffset = 0;
    fOutOfOrder = false;
    if (copierHeader > 0 && fFile == nullptr) {
        fFile = std::make_unique<DigestRun>();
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
