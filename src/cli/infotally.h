// What dravlet-cli info found over all its images, told as its exit status and, after a walk of
// folders, as one line.
#pragma once

#include <cstddef>
#include <string>

struct InfoTally {
    std::size_t images = 0;   // identified
    std::size_t notRead = 0;  // a file, member or archive that could not be opened or read whole
    std::size_t checksumBad = 0;
    std::size_t inDat = 0;
    std::size_t notInDat = 0;        // not found by its data (its name may still be a game's)
    std::size_t notImages = 0;       // identified, but no place of its data looks like a header
    std::size_t patchesDamaged = 0;  // patch files among the images that cannot be read as one

    // 1 when anything could not be read: what was not looked at weighs most; then 6 for a bad
    // checksum, which a script that asked for --verify already looks for; then 11 for an image
    // the DATs do not list; then 13 for a damaged patch; then 12 for data that is no image,
    // which plain info tells; else 0.
    int ExitStatus() const;
};

// "1,204 images: 1,180 in the DAT, 17 not, 7 checksum bad, 3 not images, 2 not read", with the
// parts of what was asked for (verify: the checksums; dats: the DATs), and "not images" and "not
// read" only when there are such.
std::string SummaryLine(const InfoTally& tally, bool verify, bool dats);

// 1204 as "1,204".
std::string WithThousands(std::size_t count);
