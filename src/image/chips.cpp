/*
 * Names the coprocessor from two header bytes and words the warning about it. ChipWarning takes
 * the text that ChipName returns, but not its nullptr, because it builds a std::string from it.
 */
#include "chips.h"

namespace {

constexpr unsigned char kFirstCoprocessorType = 3;

}  // namespace

const char* ChipName(unsigned char cartridgeType, unsigned char subtype) {
    // The low nibble alone decides whether there is a chip: 0x13 gives Super FX, 0x12 gives none.
    if ((cartridgeType & 0x0F) < kFirstCoprocessorType) {
        return nullptr;
    }
    switch (cartridgeType >> 4) {
        case 0x0:
            return "DSP";
        case 0x1:
            return "Super FX";
        case 0x2:
            return "OBC1";
        case 0x3:
            return "SA-1";
        case 0x4:
            return "S-DD1";
        case 0x5:
            return "S-RTC";
        case 0xF:
            switch (subtype) {
                case 0x00:
                    return "SPC7110";
                case 0x01:
                    return "ST010/ST011";
                case 0x02:
                    return "ST018";
                case 0x10:
                    return "CX4";
                default:
                    return kCustomChip;
            }
        default:
            return kUnknownChip;
    }
}

std::string ChipWarning(const char* chip) {
    // Compared as text, since equal string literals need not share one address across source
    // files.
    const std::string name = chip;
    const std::string needs = name == kCustomChip    ? "a custom chip"
                              : name == kUnknownChip ? "a coprocessor of a kind unknown here"
                                                     : "the " + name + " chip";
    return "This image needs " + needs +
           ", which the copier does not have: it will only run with that chip's cartridge in the "
           "copier's slot, if at all.";
}
