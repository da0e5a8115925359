// dravlet-cli info --verify: the verdict on an image in words, beside the panel's reading.
#pragma once

#include <string>

#include "imageverification.h"

// The map the panel's reading names, by the identification's High-Rom flag h.
CartridgeMap PanelMap(int h);

// "Checksum: good (0x8A2C)" or "Checksum: bad (stored ..., complement ..., computed ...)", then
// "Map: HiROM (scored)" and, when the panel's reading names another map, a line that says so;
// each line ends with a newline.
std::string VerdictText(const Verdict& verdict, CartridgeMap panel);
