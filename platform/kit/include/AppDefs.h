// System message codes.
#pragma once

#include <SupportDefs.h>

enum : uint32 {
    B_QUIT_REQUESTED = 0x5f515954,  // '_QYT'
    B_REFS_RECEIVED = 0x5f525243,   // '_RRC'
    B_CANCEL = 0x5f434e43,          // '_CNC'
    B_PULSE = 0x5f50554c,           // '_PUL'
    B_ARGV_RECEIVED = 0x5f415247,   // '_ARG'
    B_READY_TO_RUN = 0x5f525452,    // '_RTR'
    B_SIMPLE_DATA = 0x44415441,     // 'DATA': what a drag and drop delivers
};
