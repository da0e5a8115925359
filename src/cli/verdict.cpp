/*
 * Puts a checksum verdict into two or three lines of text, each formatted in a shared fixed buffer
 * and then appended.
 */
#include "verdict.h"

#include <cstdio>

// Every h but 1, not just 0, counts as LoROM.
CartridgeMap PanelMap(int h) {
    return h == 1 ? CartridgeMap::kHiRom : CartridgeMap::kLoRom;
}

std::string VerdictText(const Verdict& verdict, CartridgeMap panel) {
    // Each snprintf is bounded by this size, so a longer line would be cut rather than run over.
    char line[128];
    std::string text;
    if (verdict.good) {
        std::snprintf(line, sizeof line, "Checksum: good (0x%04X)\n", verdict.computed);
    } else {
        std::snprintf(line, sizeof line,
                      "Checksum: bad (stored 0x%04X, complement 0x%04X, computed 0x%04X)\n",
                      verdict.stored, verdict.complement, verdict.computed);
    }
    text += line;
    std::snprintf(line, sizeof line, "Map: %s (scored)\n", MapName(verdict.map));
    text += line;
    if (verdict.map != panel) {
        std::snprintf(line, sizeof line,
                      "The panel's reading (%s) differs: the data looks like %s.\n", MapName(panel),
                      MapName(verdict.map));
        text += line;
    }
    return text;
}
