// Deciding how the ROM data lies in an image file and decoding the cartridge's internal header.
#pragma once

#include <sys/types.h>

#include "titletext.h"

// What one identification found. Layout: format (index into formatnames), h (1 for the HiROM
// map), kk (copier hint, index into formatnames, 0 for none) and hdrbase (the internal header lies
// at file offset hdrbase + 33216). The rest comes from the internal header: title, mbit (declared
// ROM size in Mbit, and its size exponent: 1 Kbyte times 2^sizeExponent), ramsize (battery RAM in
// Kbit), country, maker, version, the cartridge-type byte and the custom chip's byte in front of
// the header; and filembit, the length of the ROM data in the file in Mbit.
struct Cartridge {
    int format = 0;
    int h = 0;
    int kk = 0;
    int hdrbase = 0;
    float filembit = 0;
    unsigned char title[kTitleLength] = {};
    int mbit = 0;
    int sizeExponent = 0;
    int ramsize = 0;
    int country = 0;
    int maker = 0;
    int version = 0;
    unsigned char cartridgeType = 0;
    unsigned char chipSubtype = 0;
    // How many signs of a real internal header the header read shows (its checksum unsummed).
    int signs = 0;
    // Some place of the data looks like a real internal header, as info --verify and Transfer's
    // refusal judge it; data that could not be read through to judge it counts as an image.
    bool looksLikeAnImage = false;

    // The coprocessor the header asks for, or nullptr: none is named from bytes that do not look
    // like a header at all.
    const char* Chip() const;
};

// Identifies the image of the given length, open for reading as the descriptor image. Reads only,
// by position: the descriptor's own offset is neither used nor moved.
Cartridge DecodeImage(int image, off_t length);
