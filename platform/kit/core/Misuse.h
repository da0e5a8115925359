// Misuse that the platform's kit stops the program for, as a debugger stop would: adding a view
// that already has a parent, unlocking a looper the caller has not locked. A debug build checks
// for it (as does the core the tests build with KIT_CHECK_MISUSE); a release build leaves the
// call as it always was.
#pragma once

namespace kit {

#if !defined(NDEBUG) || defined(KIT_CHECK_MISUSE)
constexpr bool kCheckMisuse = true;
#else
constexpr bool kCheckMisuse = false;
#endif

// Prints what was misused to the standard error and aborts.
[[noreturn]] void StopForMisuse(const char* what);

inline void StopIfMisused(bool misused, const char* what) {
    if (kCheckMisuse && misused) {
        StopForMisuse(what);
    }
}

}  // namespace kit
