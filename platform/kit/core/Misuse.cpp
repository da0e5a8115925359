#include "Misuse.h"

#include <cstdio>
#include <cstdlib>

[[noreturn]] void kit::StopForMisuse(const char* what) {
    std::fprintf(stderr, "kit: misuse: %s\n", what);
    std::fflush(stderr);
    std::abort();
}
