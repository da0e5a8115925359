// The report of an identification: the panel's nine value labels and the console lines.
#pragma once

#include "headerdecoding.h"

class SwcView;

// Sets all nine value labels of the panel from the cartridge, so nothing of an earlier report
// stays, and prints the banner, region line, copier line and multi-file markers to standard output.
void ReportCartridge(SwcView& view, const Cartridge& cartridge);
