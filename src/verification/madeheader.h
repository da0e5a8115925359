// The copier header made for an image without one (a Transfer, dravlet-cli swc): its map is the
// one the image's data shows, by the scored verdict of the verification, not the panel's reading,
// unless the user names one; its battery RAM is what the internal header that scores best says.
#pragma once

#include <sys/types.h>

#include <string>

#include "copierheader.h"
#include "imageverification.h"
#include "internalheader.h"

// Which map the made header takes: the data's, or the one the user names.
enum class HeaderMap { kByTheData, kLoRom, kHiRom };

struct HeaderChoice {
    // The map and battery RAM; the caller counts the blocks and the further parts.
    MadeHeader made;
    // The map the data's scored verdict shows, and the one the header is made for.
    CartridgeMap dataMap = CartridgeMap::kLoRom;
    CartridgeMap map = CartridgeMap::kLoRom;
    HeaderMap asked = HeaderMap::kByTheData;
    // Some place of the data shows enough signs of a real internal header.
    bool looksLikeAnImage = false;
    // The coprocessor the header that scores best asks for, or nullptr.
    const char* chip = nullptr;
};

// Chooses for the bare image of size bytes open as image (read by position, through verifier).
// False, with the reason in error, when it cannot be read through.
bool ChooseMadeHeader(ImageVerifier& verifier, int image, off_t size, HeaderMap asked,
                      HeaderChoice& choice, std::string& error);

// The made header in the user's words, with where its map came from: "HiROM, by the data; the
// panel reads LoROM; no battery RAM, 16 blocks". panelHiRom is the identification's reading.
std::string DescribeChoice(const HeaderChoice& choice, bool panelHiRom);

// "FILE does not look like a Super NES image: ...": why an image is refused when no place of its
// data looks like an internal header (and no map was named).
std::string NotAnImage(const std::string& path);
