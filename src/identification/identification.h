// What the identification offers its callers beyond the panel view's getcinfo.
#pragma once

#include "headerdecoding.h"

// How getcinfo ends the process when an image cannot be opened, after printing its message; it is
// given the exit status. The window program's other threads (the GUI thread among them) are still
// running then, so the default flushes standard output and leaves at once, without running the
// static destructors under their feet. dravlet-cli replaces it so that one unopenable file among
// many does not end the batch: getcinfo holds no resource when it calls this, and returns at once
// should the replacement return.
extern void (*velk_fatal_exit)(int status);

// The values decoded by the last identification that got as far as its report; before any, all
// zero. For callers that report more than the panel shows, such as dravlet-cli's JSON.
const Cartridge& LastIdentification();
