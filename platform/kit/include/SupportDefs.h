// Basic types and status codes of the kit.
#pragma once

#include <sys/types.h>
#include <cstdint>

// Gives the kit fixed-width integer names and builds its status, time and thread types on them.
typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

typedef int32 status_t;
typedef int64 bigtime_t;  // microseconds
typedef int32 thread_id;

// Success is zero and each failure a distinct negative value.
enum : status_t {
    B_OK = 0,
    B_ERROR = -1,
    B_NO_INIT = -2,
    B_BAD_VALUE = -3,
    B_ENTRY_NOT_FOUND = -4,
    B_NAME_NOT_FOUND = -5,
    B_BAD_HANDLER = -6,
    B_BAD_PORT_ID = -7,
};
