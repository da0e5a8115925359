/*
 * Finds an image's map from its few internal header places alone where they settle it, and reads
 * the whole file only where they do not. The places are read first, then scored once for each
 * computed checksum that could make a difference. If every score agrees, the real checksum is not
 * needed; otherwise the full verification computes it.
 */
#include "placesverdict.h"

#include <algorithm>

#include "copierheader.h"
#include "headersigns.h"
#include "imagefile.h"
#include "imageverification.h"
#include "mapscore.h"

namespace {

// The map counts only where the data looks like an image: data that is no image has no map to
// disagree on.
PlacesVerdict Scored(const HeaderPlaces& places, std::uint16_t computedChecksum) {
    const ScoredMap scored =
        ScoreMap(places.headers, places.held, computedChecksum, places.dataLength);
    if (scored.signs < kSignsOfAnImage) {
        // One fixed value for all data that is no image, so that two such verdicts compare equal
        // whatever maps scored best.
        return {};
    }
    return {scored.map, true};
}

}  // namespace

HeaderPlaces ReadHeaderPlaces(int image, off_t size) {
    HeaderPlaces places;
    const off_t copierHeader = HasCopierHeader(size) ? static_cast<off_t>(kCopierHeaderSize) : 0;
    // A file no longer than its copier header gets length 0, so the unsigned length cannot wrap
    // and no place is held.
    places.dataLength = size > copierHeader ? static_cast<std::uint64_t>(size - copierHeader) : 0;
    for (std::size_t map = 0; map < kMapCount; ++map) {
        places.held[map] = kInternalHeaderOffsets[map] + kInternalHeaderSize <= places.dataLength;
        if (places.held[map]) {
            ReadImageBytes(image, copierHeader + static_cast<off_t>(kInternalHeaderOffsets[map]),
                           places.headers[map].data(), kInternalHeaderSize);
        }
    }
    return places;
}

std::optional<PlacesVerdict> VerdictOfThePlaces(const HeaderPlaces& places) {
    std::array<std::uint16_t, kMapCount> stored{};
    std::size_t count = 0;
    for (std::size_t map = 0; map < kMapCount; ++map) {
        if (places.held[map]) {
            stored[count++] = StoredChecksum(places.headers[map]);
        }
    }
    const std::uint16_t* const begin = stored.data();
    const std::uint16_t* const end = begin + count;
    // At most three values are taken, so one of the first four is free.
    std::uint16_t none = 0;
    // With 0, 1 and 7 stored, none ends as 2.
    while (std::find(begin, end, none) != end) {
        ++none;
    }
    // Stands for every checksum that matches no stored one. This relies on ScoreMap using the
    // computed checksum only to compare it with the stored ones.
    const PlacesVerdict verdict = Scored(places, none);
    for (const std::uint16_t* checksum = begin; checksum != end; ++checksum) {
        // One differing verdict is enough: the map or the likeness to an image then depends on the
        // real checksum.
        if (Scored(places, *checksum) != verdict) {
            return std::nullopt;
        }
    }
    return verdict;
}

bool JudgePlaces(int image, off_t size, const HeaderPlaces& places, PlacesVerdict& verdict,
                 std::string& error) {
    if (const std::optional<PlacesVerdict> decided = VerdictOfThePlaces(places)) {
        verdict = *decided;
        return true;
    }
    ImageVerifier verifier;
    Verdict whole;
    if (!verifier.VerifyOpen(image, size, whole, error)) {
        return false;
    }
    verdict = {whole.map, whole.LooksLikeAnImage()};
    return true;
}
