// What the fuzz targets share: how a broken promise of the program is reported.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

// Reported like a crash, with the input that caused it.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

}  // namespace fuzzing
