// Misuse that the platform's kit stops the program for, as a debugger stop would: adding a view
// that already has a parent, unlocking a looper the caller has not locked, changing a looper or a
// view of a window that another thread may be using at that moment. A debug build checks
// for it (as does the core the tests build with KIT_CHECK_MISUSE); a release build leaves the
// call as it always was.
#pragma once

#include <Looper.h>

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

// For a method that touches the looper's state, or that of a view in it: the caller must own the
// looper (hold its lock, or have made it and not run it yet). The message names the method.
[[noreturn]] void StopForUnlockedLooper(const char* method);

inline void StopIfNotOwned(const BLooper& looper, const char* method) {
    if (kCheckMisuse && !looper.IsOwnedByCaller()) {
        StopForUnlockedLooper(method);
    }
}

}  // namespace kit
