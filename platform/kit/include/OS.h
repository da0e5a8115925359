// Kernel services the program uses.
#pragma once

#include <SupportDefs.h>

// Pauses the calling thread for the given number of microseconds.
status_t snooze(bigtime_t microseconds);
