// What the identification offers its callers beyond the panel view's getcinfo.
#pragma once

#include "headerdecoding.h"

// Called, when set, with the exit status 1 after getcinfo has printed the message of an image that
// cannot be opened, in place of the alert that shows it: when the hook returns, getcinfo returns
// with nothing identified (identified is false). By default nothing is set: the alert is shown and
// the window stays up (a file that went away or is no regular file is no reason to end the
// program). dravlet-cli's info sets it to go on with its next file without the alert; getcinfo
// holds no resource when it calls this.
extern void (*velk_fatal_exit)(int status);

// The values decoded by the last identification that got as far as its report; before any, all
// zero. For callers that report more than the panel shows, such as dravlet-cli's JSON.
const Cartridge& LastIdentification();
