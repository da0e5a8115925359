#include "imageverification.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "checksum.h"
#include "copierheader.h"
#include "regularfile.h"

namespace {

// What a run of the file, from file offset first on, adds to the sums of the ROM data's parts and
// to the header places it covers.
class DataScan : public FileScan {
public:
    DataScan(std::uint64_t copierHeader, std::uint64_t dataLength)
        : fCopierHeader(copierHeader),
          fDataLength(dataLength),
          fParts(PowerOfTwoParts(dataLength)),
          fPartSums(fParts.size(), 0) {}

    // The scan of a whole file of length bytes: its copier header, where the length says there is
    // one, left out of the data.
    static DataScan Of(std::uint64_t length) {
        const std::uint64_t copierHeader =
            HasCopierHeader(static_cast<off_t>(length)) ? kCopierHeaderSize : 0;
        return {copierHeader, length > copierHeader ? length - copierHeader : 0};
    }

    // Runs may be cut anywhere, so each part and each header place takes just its overlap with
    // this run, in file offsets. With a 512-byte copier header and a first run of 1048576 bytes,
    // the first part starts at 512: the copier header is in no sum.
    void Add(std::uint64_t first, const unsigned char* bytes, std::size_t count) override {
        const std::uint64_t end = first + count;
        std::uint64_t partStart = fCopierHeader;
        for (std::size_t i = 0; i < fParts.size(); ++i) {
            const std::uint64_t from = std::max(first, partStart);
            const std::uint64_t to = std::min(end, partStart + fParts[i]);
            if (from < to) {
                fPartSums[i] += ByteSum(bytes + (from - first), to - from);
            }
            partStart += fParts[i];
        }
        for (std::size_t map = 0; map < fPlaces.size(); ++map) {
            // The internal header with the extended header in front of it.
            const std::uint64_t place =
                fCopierHeader + kInternalHeaderOffsets[map] - kExtendedHeaderSize;
            // A place that straddles two runs is filled by two copies, each at its own distance
            // from the place's start.
            const std::uint64_t from = std::max(first, place);
            const std::uint64_t to = std::min(end, place + kPlaceSize);
            if (from < to) {
                std::memcpy(fPlaces[map].data() + (from - place), bytes + (from - first),
                            to - from);
            }
        }
    }

    Verdict Result() const {
        Verdict verdict;
        verdict.computed = MirroredChecksum(fDataLength, fPartSums);
        std::array<bool, kMapCount> held{};
        std::array<InternalHeader, kMapCount> headers{};
        for (std::size_t map = 0; map < held.size(); ++map) {
            // A map counts only if its internal header ends within the data; a place past the end
            // keeps its zeros and must not be scored.
            held[map] = kInternalHeaderOffsets[map] + kInternalHeaderSize <= fDataLength;
            std::copy_n(fPlaces[map].begin() + kExtendedHeaderSize, kInternalHeaderSize,
                        headers[map].begin());
        }
        const ScoredMap scored = ScoreMap(headers, held, verdict.computed, fDataLength);
        verdict.map = scored.map;
        verdict.signs = scored.signs;
        // The map's enum value is also its index in the offsets, places and headers, so all of
        // them must keep one order.
        const auto chosen = static_cast<std::size_t>(verdict.map);
        const InternalHeader& header = headers[chosen];
        verdict.header = header;
        std::copy_n(fPlaces[chosen].begin(), kExtendedHeaderSize, verdict.extended.begin());
        verdict.stored = StoredChecksum(header);
        verdict.complement = StoredComplement(header);
        // Both must hold: a stored 0x1234 needs a computed 0x1234 and a complement of 0xEDCB.
        verdict.good =
            verdict.stored == verdict.computed && verdict.stored + verdict.complement == 0xFFFF;
        return verdict;
    }

private:
    std::uint64_t fCopierHeader;
    std::uint64_t fDataLength;
    std::vector<std::uint64_t> fParts;
    std::vector<std::uint64_t> fPartSums;
    // Each map's place: its extended header and its internal header.
    static constexpr std::size_t kPlaceSize = kExtendedHeaderSize + kInternalHeaderSize;
    std::array<std::array<unsigned char, kPlaceSize>, kMapCount> fPlaces{};
};

// false, with why in error, for a file larger than any image a copier header can count.
bool CountableByAHeader(std::uint64_t length, std::string& error) {
    if (length > kLargestCopierFileSize) {
        error = "it is " + std::to_string(length) +
                " bytes long, larger than any image a copier header can count (65535 blocks of 8 "
                "KB and the 512-byte header, " +
                std::to_string(kLargestCopierFileSize) + " bytes), so it is not read";
        return false;
    }
    return true;
}

}  // namespace

bool ImageVerifier::Verify(const char* path, Verdict& verdict, std::string& error) {
    // As the identification opens images: never waiting on a FIFO, and only regular files.
    struct stat status;
    RegularFileFailure failure;
    const FileDescriptor file = OpenRegularFile(path, status, failure);
    if (failure == RegularFileFailure::kNotOpened) {
        error = std::strerror(errno);
        return false;
    }
    if (failure == RegularFileFailure::kNotRegular) {
        error = "not a regular file";
        return false;
    }
    return VerifyOpen(file.Get(), status.st_size, verdict, error);
}

bool ImageVerifier::VerifyOpen(int image, off_t size, Verdict& verdict, std::string& error,
                               const std::vector<FileScan*>& alongside) {
    const auto length = static_cast<std::uint64_t>(size);
    if (!CountableByAHeader(length, error)) {
        return false;
    }
    DataScan scan = DataScan::Of(length);
    std::vector<FileScan*> scans = {&scan};
    scans.insert(scans.end(), alongside.begin(), alongside.end());
    if (!fReader.ReadThrough(image, length, scans, error)) {
        return false;
    }
    verdict = scan.Result();
    return true;
}

bool VerifyImageBytes(const unsigned char* image, std::uint64_t size, Verdict& verdict,
                      std::string& error) {
    if (!CountableByAHeader(size, error)) {
        return false;
    }
    DataScan scan = DataScan::Of(size);
    scan.Add(0, image, size);
    verdict = scan.Result();
    return true;
}
