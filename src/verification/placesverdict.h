// The scored map of an image's data and whether that data looks like an image, exactly as the
// verdict of info --verify gives them, for the identification of every image: found from the
// internal header places alone wherever the checksum computed over the data could not change them,
// and from one read of the whole data only where it could.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "internalheader.h"

// What the places of an image's data hold: each map's internal header, where the data is long
// enough to hold one, and the data's length (the copier header left out).
struct HeaderPlaces {
    std::array<InternalHeader, kMapCount> headers{};
    std::array<bool, kMapCount> held{};
    std::uint64_t dataLength = 0;
};

struct PlacesVerdict {
    // The scored map; it tells something only where the data looks like an image.
    CartridgeMap map = CartridgeMap::kLoRom;
    // Some place shows kSignsOfAnImage signs of a real internal header.
    bool looksLikeAnImage = false;

    bool operator==(const PlacesVerdict&) const = default;
};

// The places of the image of size bytes open as image, read by position; the ROM data follows the
// copier header when the length says there is one, as everywhere.
HeaderPlaces ReadHeaderPlaces(int image, off_t size);

// The verdict where the places alone decide it. The computed checksum counts for a place only as
// being its stored checksum or not, so scoring with each place's stored checksum and with a value
// that is none of them covers every checksum the data can have: when all of them agree (on
// whether the data looks like an image and, where it does, on the map), that is the verdict.
// Empty when they disagree and the checksum has to be computed.
std::optional<PlacesVerdict> VerdictOfThePlaces(const HeaderPlaces& places);

// The verdict on the image of size bytes open as image, whose places (ReadHeaderPlaces) are given:
// from them where they decide it, else from the whole data read through, as info --verify reads
// it (ImageVerifier::VerifyOpen). False, with the reason in error, when the data had to be read
// and could not be.
bool JudgePlaces(int image, off_t size, const HeaderPlaces& places, PlacesVerdict& verdict,
                 std::string& error);
