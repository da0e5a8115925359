// System message codes.
#pragma once

#include <SupportDefs.h>

enum : uint32 {
    B_QUIT_REQUESTED = 0x5f515954,  // '_QYT'
    B_REFS_RECEIVED = 0x5f525243,   // '_RRC'
    B_CANCEL = 0x5f434e43,          // '_CNC'
    B_PULSE = 0x5f50554c,           // '_PUL'
};
