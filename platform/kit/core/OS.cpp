/*
 * Blocks the calling thread for at least the given microseconds.
 */
#include <OS.h>

#include <chrono>
#include <thread>

status_t snooze(bigtime_t microseconds) {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    return B_OK;
}
