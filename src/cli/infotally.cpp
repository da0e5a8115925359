/*
 * Boils the counts of a run down to one exit status and one summary line. ExitStatus tests the
 * counts in a fixed order and the first above zero decides, so one unread file outweighs a hundred
 * bad checksums. SummaryLine gathers the parts that apply and joins them after the image count,
 * with WithThousands writing the numbers.
 */
#include "infotally.h"

#include <vector>

#include "commands.h"

int InfoTally::ExitStatus() const {
    if (notRead > 0) {
        return kExitImageNotOpened;
    }
    if (checksumBad > 0) {
        return kExitBadChecksum;
    }
    if (notInDat > 0) {
        return kExitNotInDat;
    }
    if (patchesDamaged > 0) {
        return kExitPatchRefused;
    }
    if (notImages > 0) {
        return kExitNotAnImage;
    }
    return kExitDone;
}

std::string WithThousands(std::size_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        // Working from the right leaves the places still to come unmoved: "1204567" gets a comma
        // at 4, then at 1, and stops there.
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

std::string SummaryLine(const InfoTally& tally, bool verify, bool dats) {
    std::vector<std::string> parts;
    if (dats) {
        parts.push_back(WithThousands(tally.inDat) + " in the DAT");
        parts.push_back(WithThousands(tally.notInDat) + " not");
    }
    if (verify) {
        parts.push_back(WithThousands(tally.checksumBad) + " checksum bad");
    }
    if (tally.notImages > 0) {
        parts.push_back(WithThousands(tally.notImages) +
                        (tally.notImages == 1 ? " not an image" : " not images"));
    }
    if (tally.notRead > 0) {
        parts.push_back(WithThousands(tally.notRead) + " not read");
    }
    std::string line = WithThousands(tally.images) + (tally.images == 1 ? " image" : " images");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        line += (i == 0 ? ": " : ", ") + parts[i];
    }
    return line + "\n";
}
