/*
 * Holds one process-wide backend pointer, swapped atomically; while it is null, CurrentBackend
 * falls back to DefaultBackend.
 */
#include <atomic>

#include "KitBackend.h"

namespace {
std::atomic<kit::Backend*> gBackend{nullptr};
}  // namespace

namespace kit {

Backend& CurrentBackend() {
    Backend* backend = gBackend.load();
    return backend != nullptr ? *backend : DefaultBackend();
}

void SetBackend(Backend* backend) {
    gBackend = backend;
}

}  // namespace kit
