#include "madeheader.h"

#include "chips.h"

bool ChooseMadeHeader(ImageVerifier& verifier, int image, off_t size, HeaderMap asked,
                      HeaderChoice& choice, std::string& error) {
    Verdict verdict;
    if (!verifier.VerifyOpen(image, size, verdict, error)) {
        return false;
    }
    choice = HeaderChoice();
    choice.asked = asked;
    choice.dataMap = verdict.map;
    choice.looksLikeAnImage = verdict.LooksLikeAnImage();
    choice.map = asked == HeaderMap::kByTheData ? verdict.map
                 : asked == HeaderMap::kHiRom   ? CartridgeMap::kHiRom
                                                : CartridgeMap::kLoRom;
    // The copier knows two maps: an ExHiROM image goes up with the HiROM bits. A map named
    // overrides the map alone: the battery RAM and the chip are what the header that looks most
    // like a real one says.
    choice.made.hirom = choice.map != CartridgeMap::kLoRom;
    choice.made.ramsize = RamKbit(verdict.header[kRamExponentField]);
    choice.chip = verdict.LooksLikeAnImage() ? ChipName(verdict.header[kCartridgeTypeField],
                                                        verdict.extended[kChipSubtypeField])
                                             : nullptr;
    return true;
}

std::string DescribeChoice(const HeaderChoice& choice, bool panelHiRom) {
    std::string text = choice.made.hirom ? "HiROM" : "LoROM";
    if (choice.asked != HeaderMap::kByTheData) {
        text += ", as asked";
    } else {
        text += ", by the data";
        if (choice.map == CartridgeMap::kExHiRom) {
            text += " (an ExHiROM layout, which the copier may not run)";
        }
        if ((choice.map != CartridgeMap::kLoRom) != panelHiRom) {
            text += std::string("; the panel reads ") + (panelHiRom ? "HiROM" : "LoROM");
        }
    }
    // The rest as the made header says it: "HiROM, no battery RAM, 16 blocks".
    const std::string made = DescribeMadeHeader(choice.made);
    return text + "; " + made.substr(made.find(", ") + 2);
}

std::string NotAnImage(const std::string& path) {
    return path +
           " does not look like a Super NES image: no internal header at the LoROM, HiROM or "
           "ExHiROM place.";
}
