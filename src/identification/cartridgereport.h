// The report of an identification: the texts of the panel's nine value labels and the console
// lines, made from the decoded values.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "headerdecoding.h"

// The panel's nine lines, in the order the box shows them.
enum PanelLine : std::size_t {
    kFormatLine,
    kTitleLine,
    kSizeLine,
    kVersionLine,
    kCountryLine,
    kMakerLine,
    kBatteryRamLine,
    kHighRomLine,
    kIntroTrainerLine,
    kPanelLineCount,
};

// The caption in front of each line's value, in the order of PanelLine.
extern const std::array<const char*, kPanelLineCount> kPanelCaptions;

// The version shown after the tool's name in the report's banner (never filled: empty).
extern char velkver[6];

struct Report {
    // Every line's value text, so nothing of an earlier report stays where one is shown.
    std::array<std::string, kPanelLineCount> labels;
    // The banner, the region line, the copier line and the multi-file markers, as printed.
    std::string console;
};

Report ReportCartridge(const Cartridge& cartridge);
