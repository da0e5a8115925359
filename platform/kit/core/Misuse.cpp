/*
 * Writes the misuse to standard error and aborts, flushing first because abort need not flush open
 * streams.
 */
#include "Misuse.h"

#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] void kit::StopForMisuse(const char* what) {
    std::fprintf(stderr, "kit: misuse: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

[[noreturn]] void kit::StopForUnlockedLooper(const char* method) {
    StopForMisuse((std::string(method) + ": the looper is not locked by this thread").c_str());
}
